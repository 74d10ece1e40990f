// The interpreter on small foreign movies: frame scripts assembled here (loops, functions,
// objects, arrays, strings, conversions of versions 6 and 7) whose results are read back
// as the control reads variables, and scripts that run away, stopped by the limits.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstring>
#include <map>

#include "platform/swfplayer/Error.h"
#include "platform/swfplayer/FlashControl.h"
#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/ActionList.h"
#include "swf/DisplayList.h"

namespace {

using testmovies::RawTag;

// A small assembler of action bytes with forward and backward labels.
class Asm {
  public:
    Asm& Str(const std::string& s) {
        std::vector<std::uint8_t> b{0};
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        return Long(0x96, b);
    }
    Asm& Num(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        std::vector<std::uint8_t> b{6};
        for (int i = 4; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        return Long(0x96, b);
    }
    Asm& Int(int v) {
        return Long(0x96,
                    {7, std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
    }
    Asm& Undef() { return Long(0x96, {3}); }
    Asm& Null() { return Long(0x96, {2}); }
    Asm& Op(std::uint8_t code) {
        bytes_.push_back(code);
        return *this;
    }
    Asm& Get(const std::string& name) { return Str(name).Op(0x1C); }
    // Sets name to the value the code after it pushes.
    Asm& Set(const std::string& name) { return Str(name); }
    Asm& Store() { return Op(0x1D); }
    Asm& Label(const std::string& name) {
        labels_[name] = bytes_.size();
        return *this;
    }
    Asm& Jump(const std::string& to) { return Branch(0x99, to); }
    Asm& If(const std::string& to) { return Branch(0x9D, to); }
    Asm& Function(const std::string& name, const std::vector<std::string>& params, const Asm& body) {
        std::vector<std::uint8_t> b(name.begin(), name.end());
        b.push_back(0);
        b.push_back(static_cast<std::uint8_t>(params.size()));
        b.push_back(0);
        for (const auto& p : params) {
            b.insert(b.end(), p.begin(), p.end());
            b.push_back(0);
        }
        const auto code = body.Bytes();
        b.push_back(static_cast<std::uint8_t>(code.size()));
        b.push_back(static_cast<std::uint8_t>(code.size() >> 8));
        Long(0x9B, b);
        bytes_.insert(bytes_.end(), code.begin(), code.end());
        return *this;
    }
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> out = bytes_;
        for (const auto& [at, label] : fixups_) {
            const int offset = static_cast<int>(labels_.at(label)) - static_cast<int>(at + 2);
            out[at] = static_cast<std::uint8_t>(offset);
            out[at + 1] = static_cast<std::uint8_t>(offset >> 8);
        }
        out.push_back(0);
        return out;
    }

  private:
    Asm& Long(std::uint8_t code, const std::vector<std::uint8_t>& body) {
        bytes_.push_back(code);
        bytes_.push_back(static_cast<std::uint8_t>(body.size()));
        bytes_.push_back(static_cast<std::uint8_t>(body.size() >> 8));
        bytes_.insert(bytes_.end(), body.begin(), body.end());
        return *this;
    }
    Asm& Branch(std::uint8_t code, const std::string& to) {
        bytes_.insert(bytes_.end(), {code, 2, 0});
        fixups_.emplace_back(bytes_.size(), to);
        bytes_.insert(bytes_.end(), {0, 0});
        return *this;
    }
    std::vector<std::uint8_t> bytes_;
    std::map<std::string, std::size_t> labels_;
    std::vector<std::pair<std::size_t, std::string>> fixups_;
};

class ScriptTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }
    // A one-frame movie of the version running the script.
    static std::vector<std::uint8_t> Movie(int version, const Asm& script) {
        swf::FMovie m(version);
        m.Add(std::make_unique<RawTag>(12, script.Bytes()));
        m.ShowFrame();
        return testmovies::Bytes(m, 20, 20);
    }
};

struct Case {
    const char* name;
    int version;
    Asm script;  // leaves its answer in "r"
    const char* expected;
};

std::vector<Case> Cases() {
    std::vector<Case> c;
    c.push_back(
        {"a third, fifteen digits", 7, Asm().Set("r").Int(1).Int(3).Op(0x0D).Store(), "0.333333333333333"});
    c.push_back({"large and small numbers", 7,
                 Asm().Set("r").Num(1e21).Op(0x4B).Str(" ").Op(0x21).Num(1.5e-7).Op(0x4B).Op(0x21).Store(),
                 "1e+21 1.5e-7"});
    c.push_back({"division by zero", 7, Asm().Set("r").Int(-1).Int(0).Op(0x0D).Store(), "-Infinity"});
    c.push_back(
        {"numeric strings multiply", 6, Asm().Set("r").Str("10").Str("0x10").Op(0x0C).Store(), "160"});
    c.push_back({"string plus number concatenates", 6,
                 Asm().Set("r").Str("a").Int(1).Op(0x47).Int(2).Op(0x47).Store(), "a12"});
    c.push_back(
        {"undefined in version 6 is empty", 6, Asm().Set("r").Get("nothing").Str("x").Op(0x47).Store(), "x"});
    c.push_back({"undefined in version 7 is named", 7,
                 Asm().Set("r").Get("nothing").Str("x").Op(0x47).Store(), "undefinedx"});
    c.push_back(
        {"a string is false in version 6", 6, Asm().Set("r").Str("true").Op(0x12).Op(0x12).Store(), "false"});
    c.push_back(
        {"a string is true in version 7", 7, Asm().Set("r").Str("true").Op(0x12).Op(0x12).Store(), "true"});
    c.push_back(
        {"undefined equals null, not zero", 7,
         Asm().Set("r").Undef().Null().Op(0x49).Op(0x4B).Undef().Int(0).Op(0x49).Op(0x4B).Op(0x21).Store(),
         "truefalse"});
    // for (i = 1; i <= 100; i++) s += i
    c.push_back({"a counting loop", 7,
                 Asm()
                     .Set("s")
                     .Int(0)
                     .Store()
                     .Set("i")
                     .Int(1)
                     .Store()
                     .Label("top")
                     .Get("i")
                     .Int(100)
                     .Op(0x67)
                     .If("done")
                     .Set("s")
                     .Get("s")
                     .Get("i")
                     .Op(0x47)
                     .Store()
                     .Set("i")
                     .Get("i")
                     .Op(0x50)
                     .Store()
                     .Jump("top")
                     .Label("done")
                     .Set("r")
                     .Get("s")
                     .Store(),
                 "5050"});
    // function fact(n) { if (n < 2) return 1; return n * fact(n - 1); }
    c.push_back({"a recursive function", 7,
                 Asm()
                     .Function("fact", {"n"},
                               Asm()
                                   .Get("n")
                                   .Int(2)
                                   .Op(0x48)
                                   .Op(0x12)
                                   .If("more")
                                   .Int(1)
                                   .Op(0x3E)
                                   .Label("more")
                                   .Get("n")
                                   .Get("n")
                                   .Int(1)
                                   .Op(0x0B)
                                   .Int(1)
                                   .Str("fact")
                                   .Op(0x3D)
                                   .Op(0x0C)
                                   .Op(0x3E))
                     .Set("r")
                     .Int(10)
                     .Int(1)
                     .Str("fact")
                     .Op(0x3D)
                     .Store(),
                 "3628800"});
    // o = new Object(); o.x = 5; r = o.x + 1
    c.push_back({"an object's members", 7,
                 Asm()
                     .Set("o")
                     .Int(0)
                     .Str("Object")
                     .Op(0x40)
                     .Store()
                     .Get("o")
                     .Str("x")
                     .Int(5)
                     .Op(0x4F)
                     .Set("r")
                     .Get("o")
                     .Str("x")
                     .Op(0x4E)
                     .Int(1)
                     .Op(0x47)
                     .Store(),
                 "6"});
    // a = [1, 2, 3]; a.push(4); r = a.length + ":" + a.join("-")
    c.push_back({"an array's methods", 7,
                 Asm()
                     .Set("a")
                     .Int(3)
                     .Int(2)
                     .Int(1)
                     .Int(3)
                     .Op(0x42)
                     .Store()
                     .Int(4)
                     .Int(1)
                     .Get("a")
                     .Str("push")
                     .Op(0x52)
                     .Op(0x17)
                     .Set("r")
                     .Get("a")
                     .Str("length")
                     .Op(0x4E)
                     .Str(":")
                     .Op(0x47)
                     .Str("-")
                     .Int(1)
                     .Get("a")
                     .Str("join")
                     .Op(0x52)
                     .Op(0x47)
                     .Store(),
                 "4:1-2-3-4"});
    // r = "Hello".toUpperCase() + "Hello".substr(1, 3) + "Hello".length
    c.push_back({"string methods", 7,
                 Asm()
                     .Set("r")
                     .Int(0)
                     .Str("Hello")
                     .Str("toUpperCase")
                     .Op(0x52)
                     .Int(3)
                     .Int(1)
                     .Int(2)
                     .Str("Hello")
                     .Str("substr")
                     .Op(0x52)
                     .Op(0x47)
                     .Str("Hello")
                     .Str("length")
                     .Op(0x4E)
                     .Op(0x47)
                     .Store(),
                 "HELLOell5"});
    c.push_back({"old substring and length", 5,
                 Asm().Set("r").Str("abcdef").Int(2).Int(3).Op(0x15).Str("xyz").Op(0x14).Op(0x21).Store(),
                 "bcd3"});
    return c;
}

TEST_F(ScriptTest, ForeignScriptsGiveActionScriptValues) {
    for (const Case& c : Cases()) {
        swfplayer::Player player;
        player.LoadBytes(Movie(c.version, c.script));
        player.Step();
        swfplayer::FlashControl control(player);
        EXPECT_EQ(control.GetVariable("r"), c.expected) << c.name;
        EXPECT_EQ(control.GetVariable("/:r"), c.expected) << c.name;
        for (const auto& line : player.Log()) ADD_FAILURE() << c.name << ": " << line;
    }
}

TEST_F(ScriptTest, RunawayScriptsAreStoppedWithALogLine) {
    const struct {
        const char* name;
        Asm script;
        const char* logged;
    } cases[] = {
        {"endless loop", Asm().Label("top").Jump("top"), "ran too long"},
        {"endless recursion",
         Asm().Function("f", {}, Asm().Int(0).Str("f").Op(0x3D)).Int(0).Str("f").Op(0x3D), "too deep"},
        {"endless pushes", Asm().Label("top").Int(1).Jump("top"), "stack overflow"},
        {"endless string",
         Asm()
             .Set("s")
             .Str("xxxxxxxxxxxxxxxx")
             .Store()
             .Label("top")
             .Set("s")
             .Get("s")
             .Get("s")
             .Op(0x21)
             .Store()
             .Jump("top"),
         "too long"},
    };
    for (const auto& c : cases) {
        swfplayer::Player player;
        player.LoadBytes(Movie(7, Asm(c.script).Set("after").Int(1).Store()));
        player.Step();
        player.Step();
        bool found = false;
        for (const auto& line : player.Log()) found |= line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(found) << c.name;
        EXPECT_EQ(player.FrameNumber(), 0) << c.name;
    }
}

TEST_F(ScriptTest, TheControlRefusesUnknownNamesAndLabels) {
    swf::FMovie m(7);
    m.FrameLabel("one");
    m.FrameActions().ActionStop();
    m.FrameActions().SetVar("count", 1);
    m.ShowFrame();
    m.FrameLabel("two");
    m.FrameActions().ActionStop();
    m.FrameActions().SetVar("count", 2);
    m.ShowFrame();
    swfplayer::Player player;
    player.LoadBytes(testmovies::Bytes(m, 20, 20));
    swfplayer::FlashControl control(player);
    control.Forward();
    EXPECT_EQ(control.GetFrameNum(), 0);
    EXPECT_THROW(control.GetVariable("missing"), swfplayer::MovieError);
    EXPECT_THROW(control.TGotoLabel("/", "three"), swfplayer::MovieError);
    EXPECT_THROW(control.TGotoFrame("/nowhere", 1), swfplayer::MovieError);
    EXPECT_EQ(control.GetFrameNum(), 0);
    control.TGotoLabel("/", "two");  // the frame's actions have run on return
    EXPECT_EQ(control.GetFrameNum(), 1);
    EXPECT_EQ(control.GetVariable("count"), "2");
    control.Forward();  // the last frame stays
    EXPECT_EQ(control.GetFrameNum(), 1);
    control.Back();
    EXPECT_EQ(control.GetFrameNum(), 0);
    EXPECT_EQ(control.GetVariable("count"), "1");
    EXPECT_EQ(swfplayer::GetFlashPlayerVersion(), swfplayer::kPlayerVersion);
    EXPECT_GE(swfplayer::GetFlashPlayerVersion(), 0x80000u);
}

}  // namespace
