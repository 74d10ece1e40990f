// The interpreter on small foreign movies: frame scripts assembled here (loops, functions,
// objects, arrays, strings, conversions of versions 6 and 7) whose results are read back
// as the control reads variables, and scripts that run away, stopped by the limits.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/swfplayer/movie/Error.h"
#include "platform/swfplayer/FlashControl.h"
#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/Asm.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/ActionList.h"
#include "swf/DisplayList.h"
#include "swf/Placement.h"
#include "tools/asc/Compiler.h"

namespace {

using testmovies::Asm;
using testmovies::RawTag;

// Holds no state between tests. It only shares the builder that wraps a script in a movie, so
// tests that assemble their own timeline can still use it for the simple ones.
class ScriptTest : public ::testing::Test {
  protected:
    // A one-frame movie of the version running the script.
    static std::vector<std::uint8_t> Movie(int version, const Asm& script) {
        // The version is part of the input: the same script can give different text under 6 and 7,
        // as the undefined and string truth cases show.
        swf::FMovie m(version);
        // Tag 12 is DoAction. It must come before ShowFrame, because a tag belongs to the frame
        // that the next ShowFrame closes.
        m.Add(std::make_unique<RawTag>(12, script.Bytes()));
        m.ShowFrame();
        return testmovies::Bytes(m, 20, 20);
    }
};

// One script and the text it must leave behind. The expected value is text even for numbers and
// booleans, since the control hands variables back as strings.
struct Case {
    const char* name;
    // Picks the conversion rules the script runs under, not just a header value.
    int version;
    Asm script;  // leaves its answer in "r"
    const char* expected;
};

// The scripts are stack code: Set names the variable, the following calls push and combine the
// value, and Store assigns it. Operands go in reading order, so Int(1).Int(3).Op(0x0D) is 1 / 3.
// Arguments of a call go last first, followed by their count, then the object if there is one, and
// the name. Substr(1, 3) is therefore Int(3).Int(1).Int(2).Str("Hello").Str("substr").
std::vector<Case> Cases() {
    std::vector<Case> c;
    c.push_back(
        {"a third, fifteen digits", 7, Asm().Set("r").Int(1).Int(3).Op(0x0D).Store(), "0.333333333333333"});
    // Each number is turned to text by 0x4B before 0x21 joins the pieces, so the case checks the
    // number format itself: both values are written with an exponent, and only the positive one
    // gets a sign.
    c.push_back({"large and small numbers", 7,
                 Asm().Set("r").Num(1e21).Op(0x4B).Str(" ").Op(0x21).Num(1.5e-7).Op(0x4B).Op(0x21).Store(),
                 "1e+21 1.5e-7"});
    // The sign comes from the dividend: -1 / 0 is -Infinity, with no error raised.
    c.push_back({"division by zero", 7, Asm().Set("r").Int(-1).Int(0).Op(0x0D).Store(), "-Infinity"});
    // Both strings become numbers, the second read as hexadecimal: 10 * 16 = 160.
    c.push_back(
        {"numeric strings multiply", 6, Asm().Set("r").Str("10").Str("0x10").Op(0x0C).Store(), "160"});
    // The additions go left to right, so "a" + 1 is "a1" and then + 2 is "a12". Adding the numbers
    // first would give "a3".
    c.push_back({"string plus number concatenates", 6,
                 Asm().Set("r").Str("a").Int(1).Op(0x47).Int(2).Op(0x47).Store(), "a12"});
    // The variable is never set, and version 6 turns undefined into an empty string. The next case
    // runs the same script under version 7, so only the version explains the different answer.
    c.push_back(
        {"undefined in version 6 is empty", 6, Asm().Set("r").Get("nothing").Str("x").Op(0x47).Store(), "x"});
    c.push_back({"undefined in version 7 is named", 7,
                 Asm().Set("r").Get("nothing").Str("x").Op(0x47).Store(), "undefinedx"});
    // Two Not operations (0x12) turn a value into its boolean. In version 6 a string's truth is
    // that of its number, and "true" is not a number, so it counts as false.
    c.push_back(
        {"a string is false in version 6", 6, Asm().Set("r").Str("true").Op(0x12).Op(0x12).Store(), "false"});
    // From version 7 on, a string is true when it is not empty, whatever its text.
    c.push_back(
        {"a string is true in version 7", 7, Asm().Set("r").Str("true").Op(0x12).Op(0x12).Store(), "true"});
    // Two comparisons in one answer: undefined == null gives "true", undefined == 0 gives "false",
    // and each is made text before 0x21 joins them.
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
    // The old extract operation counts positions from 1, so index 2 and count 3 of "abcdef" give
    // "bcd". The substr method in the case above counts from 0. The length of "xyz" supplies the
    // final 3.
    c.push_back({"old substring and length", 5,
                 Asm().Set("r").Str("abcdef").Int(2).Int(3).Op(0x15).Str("xyz").Op(0x14).Op(0x21).Store(),
                 "bcd3"});
    // r += text
    auto append = [](const char* text) { return Asm().Set("r").Get("r").Str(text).Op(0x47).Store(); };
    // Reads the variable "e", so it works as a catch block only where Try is given "e" as the name
    // of the caught value.
    const Asm appendE = Asm().Set("r").Get("r").Get("e").Op(0x47).Store();
    // The assignment after the throw (0x2A) must not run. If it did, r would be overwritten with
    // "never" and the text gathered so far would be lost.
    const Asm thrown = append("b").Str("x").Op(0x2A).Set("r").Str("never").Store();
    const Asm last = append("f");
    // r grows one letter per stage, so the result shows the order: "a" before the try, "b" inside
    // it, "x" from the catch, "f" from the finally block.
    c.push_back({"try, catch and finally", 7,
                 Asm().Set("r").Str("a").Store().Try(thrown, "e", &appendE, &last), "abxf"});
    // The throw happens inside the called function, which has no try of its own, so it has to
    // unwind the call before the caller's catch sees "deep". The pop after the call is skipped
    // along with the rest of the block.
    c.push_back({"a throw in a function reaches its caller's catch", 7,
                 Asm()
                     .Set("r")
                     .Str("")
                     .Store()
                     .Function("thrower", {}, Asm().Str("deep").Op(0x2A))
                     .Try(Asm().Int(0).Str("thrower").Op(0x3D).Op(0x17), "e", &appendE, nullptr),
                 "deep"});
    // This try has a finally block but no catch, so the thrown 1 stays pending while "f" is
    // appended.
    const Asm inner = Asm().Try(Asm().Int(1).Op(0x2A), "", nullptr, &last);
    // The order of the letters is the check: the inner finally writes "f" before the outer catch
    // writes 1. A catch that ran first would give "1f".
    c.push_back({"finally runs, the throw goes on to the outer catch", 7,
                 Asm().Set("r").Str("").Store().Try(inner, "e", &appendE, nullptr), "f1"});
    // Nothing is thrown here: the finally block must also run when a try block ends normally.
    // Three turns (i = 0, 1, 2) each add "." and "f", and the jump back to "top" has to work after
    // a try has been left.
    c.push_back({"a try in a loop", 7,
                 Asm()
                     .Set("r")
                     .Str("")
                     .Store()
                     .Set("i")
                     .Int(0)
                     .Store()
                     .Label("top")
                     .Get("i")
                     .Int(3)
                     .Op(0x48)
                     .Op(0x12)
                     .If("end")
                     .Try(append("."), "", nullptr, &last)
                     .Set("i")
                     .Get("i")
                     .Op(0x50)
                     .Store()
                     .Jump("top")
                     .Label("end"),
                 ".f.f.f"});
    return c;
}

// s = 16 bytes doubled twenty times (16 MB, as long as a string may be), then pushed again
// and again.
Asm LongStringPushedForEver() {
    Asm a;
    a.Set("s").Str("xxxxxxxxxxxxxxxx").Store();
    // 16 * 2^20 = 16,777,216 bytes. The doubling stops here so that the script reaches the full
    // stack and not the string limit, which the "endless string" case covers.
    for (int i = 0; i < 20; ++i) a.Set("s").Get("s").Get("s").Op(0x21).Store();
    // Each turn pushes the string and nothing takes it off again, so the operand stack can only
    // grow.
    return a.Label("top").Get("s").Jump("top");
}

// Pieces of array scripts: a = []; a[key] = value; a.method(args); a.name.
Asm NewArray(const std::string& a) {
    // 0x42 builds an array from the count on top of the stack; a count of 0 takes no elements and
    // leaves an empty array.
    return Asm().Set(a).Int(0).Op(0x42).Store();
}
Asm SetElement(const std::string& a, double key, const Asm& value) {
    // The key is pushed as a number, while Member reads the element back with a string such as
    // "3000000". Both must reach the same element.
    return Asm().Get(a).Num(key).Add(value).Op(0x4F);
}
// Leaves the method's result on the stack. A script that doesn't use it has to pop it with 0x17,
// as the push and shift calls below do.
Asm Method(const std::string& a, const std::string& method, std::vector<Asm> args = {}) {
    Asm out;
    // Arguments are pushed last first, so the first one ends up nearest the count. For
    // unshift("b", "c") the stack gets "c", "b", 2, the array and the name.
    for (auto it = args.rbegin(); it != args.rend(); ++it) out.Add(*it);
    return out.Int(static_cast<int>(args.size())).Get(a).Str(method).Op(0x52);
}
Asm Member(const std::string& a, const std::string& name) {
    return Asm().Get(a).Str(name).Op(0x4E);
}
// Needs at least one part, because the first is taken without a check.
Asm Joined(std::vector<Asm> parts) {  // the parts as text, ":" between them
    Asm out = parts[0];
    // The separator is added to what is already there before the next part is, so each addition
    // has a string on its left and concatenates. A length of 3000001 followed by "x" gives
    // "3000001:x", never a sum.
    for (std::size_t i = 1; i < parts.size(); ++i) out.Str(":").Op(0x47).Add(parts[i]).Op(0x47);
    return out;
}

TEST_F(ScriptTest, ForeignScriptsGiveActionScriptValues) {
    for (const Case& c : Cases()) {
        // A new player for each case, so an r left by one script can't satisfy the next.
        swfplayer::Player player;
        player.LoadBytes(Movie(c.version, c.script));
        player.Step();
        swfplayer::FlashControl control(player);
        EXPECT_EQ(control.GetVariable("r"), c.expected) << c.name;
        // The slash form names the root timeline outright, and must find the same variable as the
        // plain name.
        EXPECT_EQ(control.GetVariable("/:r"), c.expected) << c.name;
        // A right answer isn't enough: a script that logs anything fails its case.
        for (const auto& line : player.Log()) ADD_FAILURE() << c.name << ": " << line;
    }
}

// Each script has to hit its own limit before another one. "Endless string" stores its result
// every turn, so the stack stays flat while the string doubles; "endless pushes" keeps small
// values and fills the stack instead. The array length case makes a new array every turn, and as
// its holes take no storage, only the running time can end it.
TEST_F(ScriptTest, RunawayScriptsAreStoppedWithALogLine) {
    const struct {
        const char* name;
        Asm script;
        // A part of the log line to look for, not the whole line.
        const char* logged;
    } cases[] = {
        {"endless loop", Asm().Label("top").Jump("top"), "ran too long"},
        {"endless recursion",
         Asm().Function("f", {}, Asm().Int(0).Str("f").Op(0x3D)).Int(0).Str("f").Op(0x3D), "too deep"},
        {"endless pushes", Asm().Label("top").Int(1).Jump("top"), "operand stack is full"},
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
         "string grew past its limit"},
        {"uncaught exception", Asm().Str("boom").Op(0x2A), "uncaught exception: boom"},
        {"a long string pushed for ever", LongStringPushedForEver(), "operand stack is full"},
        {"an array of a long string doubled for ever",
         Asm()
             .Set("a")
             .Str(std::string(1000, 'x'))
             .Int(1)
             .Op(0x42)
             .Store()
             .Label("top")
             .Set("a")
             .Get("a")
             .Int(1)
             .Get("a")
             .Str("concat")
             .Op(0x52)
             .Store()
             .Jump("top"),
         "too much memory"},
        {"an array holding itself, joined",
         Asm()
             .Add(NewArray("a"))
             .Add(Method("a", "push", {Asm().Get("a")}))
             .Op(0x17)
             .Add(Method("a", "join"))
             .Op(0x17),
         "nested too deep"},
        {"array lengths set for ever",
         Asm().Label("top").Int(0).Op(0x42).Str("length").Int(999999).Op(0x4F).Jump("top"), "ran too long"},
        {"endless loop out of a try block", Asm().Try(Asm().JumpBy(-17), "e", nullptr, nullptr),
         "ran too long"},
        // Object.prototype.__proto__ = String.prototype; "abc".zz: Flash follows 256 links
        // and stops the script.
        {"a member missing from a circular prototype chain",
         Asm()
             .Get("Object")
             .Str("prototype")
             .Op(0x4E)
             .Str("__proto__")
             .Get("String")
             .Str("prototype")
             .Op(0x4E)
             .Op(0x4F)
             .Str("abc")
             .Str("zz")
             .Op(0x4E)
             .Op(0x17),
         "prototype chain is too long"},
    };
    for (const auto& c : cases) {
        swfplayer::Player player;
        // The script is copied because the table is const and the chained calls extend the Asm
        // they are called on.
        player.LoadBytes(Movie(7, Asm(c.script).Set("after").Int(1).Store()));
        player.Step();
        // A second tick after the script was stopped: the player must still be able to step, and
        // must stay on its frame.
        player.Step();
        bool found = false;
        std::string log;
        for (const auto& line : player.Log()) {
            // One matching line is enough. The other lines are gathered only to be shown when the
            // case fails.
            found |= line.find(c.logged) != std::string::npos;
            log += "\n  " + line;
        }
        EXPECT_TRUE(found) << c.name << log;
        EXPECT_EQ(player.FrameNumber(), 0) << c.name;
    }
}

// Arrays are written and read far beyond their elements. In the shift case "a" is at 0 and "z" at
// 1000, so the length is 1001; shift moves "z" to 999 and the length to 1000, then unshift of two
// values puts "c" at 1 and "z" at 1001, with length 1002. In the join of a million holes, each one
// gives the nine letters of "undefined", hence 9000000.
TEST_F(ScriptTest, ArraysAreSparseAndTheirLengthOnlyANumber) {
    const struct {
        const char* name;
        Asm script;  // leaves its answer in "r"
        const char* expected;
    } cases[] = {
        {"an index far past the elements",
         Asm()
             .Add(NewArray("a"))
             .Add(SetElement("a", 3000000, Asm().Str("x")))
             .Set("r")
             .Add(Joined({Member("a", "length"), Member("a", "3000000"), Member("a", "5")}))
             .Store(),
         "3000001:x:undefined"},
        {"a length past the elements, pushed to and cut back",
         Asm()
             .Set("a")
             .Int(3)
             .Int(2)
             .Int(1)
             .Int(3)
             .Op(0x42)
             .Store()
             .Get("a")
             .Str("length")
             .Num(2e9)
             .Op(0x4F)
             .Add(Method("a", "push", {Asm().Int(9)}))
             .Op(0x17)
             .Set("r")
             .Add(Joined({Member("a", "length"), Member("a", "2000000000")}))
             .Store()
             .Get("a")
             .Str("length")
             .Int(2)
             .Op(0x4F)
             .Set("r")
             .Get("r")
             .Str(":")
             .Op(0x47)
             .Add(Method("a", "join", {Asm().Str("-")}))
             .Op(0x47)
             .Store(),
         "2000000001:9:1-2"},
        {"holes join as undefined in version 7",
         Asm()
             .Add(NewArray("a"))
             .Add(SetElement("a", 2, Asm().Str("c")))
             .Add(SetElement("a", 5, Asm().Str("f")))
             .Set("r")
             .Add(Method("a", "join", {Asm().Str("-")}))
             .Store(),
         "undefined-undefined-c-undefined-undefined-f"},
        {"shift and unshift across a gap",
         Asm()
             .Add(NewArray("a"))
             .Add(SetElement("a", 0, Asm().Str("a")))
             .Add(SetElement("a", 1000, Asm().Str("z")))
             .Add(Method("a", "shift"))
             .Op(0x17)
             .Add(Method("a", "unshift", {Asm().Str("b"), Asm().Str("c")}))
             .Op(0x17)
             .Set("r")
             .Add(Joined({Member("a", "length"), Member("a", "1"), Member("a", "1001")}))
             .Store(),
         "1002:c:z"},
        {"a million holes join as undefined",
         Asm()
             .Add(NewArray("a"))
             .Get("a")
             .Str("length")
             .Num(1e6)
             .Op(0x4F)
             .Set("r")
             .Add(Method("a", "join", {Asm().Str("")}))
             .Str("length")
             .Op(0x4E)
             .Store(),
         "9000000"},
        {"a million holes made by a length",
         Asm()
             .Add(NewArray("a"))
             .Get("a")
             .Str("length")
             .Int(999999)
             .Op(0x4F)
             .Set("r")
             .Add(Joined({Member("a", "length"), Member("a", "999998")}))
             .Store(),
         "999999:undefined"},
    };
    for (const auto& c : cases) {
        swfplayer::Player player;
        // Version 7 matters to the expected texts: holes and missing elements read as undefined,
        // which earlier versions turn into an empty string.
        player.LoadBytes(Movie(7, c.script));
        player.Step();
        // Reading a variable that doesn't exist throws. With the exception caught, r keeps this
        // marker, the comparison fails with the case's name, and the remaining cases still run.
        std::string r = "(not set)";
        try {
            r = swfplayer::FlashControl(player).GetVariable("r");
        } catch (const swfplayer::MovieError&) {
        }
        EXPECT_EQ(r, c.expected) << c.name;
        for (const auto& line : player.Log()) ADD_FAILURE() << c.name << ": " << line;
        // The bound is 1,048,576 bytes. An array of length 3000001 would pass it at even one byte
        // per element. It is read after the script has ended, when the joined string of 9,000,000
        // characters is gone because r kept only its length.
        EXPECT_LT(player.Scripts()->HeldBytes(), 1u << 20) << c.name << ": holes take no storage";
    }
}

TEST_F(ScriptTest, TheScriptsOfATickShareOneBudget) {
    // The first frame jumps to the second and back for ever: each visit places a clip whose
    // load event runs inside the loop, and queues the first frame's script once more.
    swf::FMovie root(7);
    auto clip = std::make_unique<swf::FSprite>();
    // A sprite needs a closed frame of its own, even an empty one, before it can be placed and
    // play.
    clip->ShowFrame();
    const int id = root.AddDefTag(std::move(clip))->id;
    // Writes the goto action byte by byte: code 0x81, a two-byte length of 2, then the frame as a
    // two-byte number, low byte first. The high byte is fixed at 0, so it serves frames 0 to 255.
    // Frames count from 0, so 1 is the second.
    const auto gotoFrame = [](Asm& a, int frame) { a.Op(0x81).Op(2).Op(0).Op(frame).Op(0); };
    Asm loop;
    loop.Label("top");
    gotoFrame(loop, 1);
    gotoFrame(loop, 0);
    loop.Jump("top");
    root.Add(std::make_unique<RawTag>(12, loop.Bytes()));
    root.ShowFrame();
    swf::FActionList onLoad;
    onLoad.ActionStop();
    // The clip is placed in the second frame only, so going back to the first removes it, and each
    // return creates it anew and fires its load event again.
    root.PlaceObject(id, 1, 0, 0)->AddClipAction(0x01000000, onLoad);  // ClipEventLoad
    root.ShowFrame();
    swfplayer::Player player;
    player.LoadBytes(testmovies::Bytes(root, 20, 20));
    // The loop has no exit of its own, so that this single Step returns at all is part of the
    // check.
    player.Step();
    int stopped = 0;
    for (const auto& line : player.Log()) stopped += line.find("ran too long") != std::string::npos;
    // The number of scripts stopped in the tick is left open; what counts is that the limit was
    // reached and logged.
    EXPECT_GE(stopped, 1);
}

TEST_F(ScriptTest, TheControlRefusesUnknownNamesAndLabels) {
    swf::FMovie m(7);
    m.FrameLabel("one");
    // Stop halts the timeline, not the script, so the assignment to count after it still runs.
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
    // The first Forward after loading brings up the first frame, number 0, and doesn't skip to the
    // second.
    control.Forward();
    EXPECT_EQ(control.GetFrameNum(), 0);
    EXPECT_THROW(control.GetVariable("missing"), swfplayer::MovieError);
    EXPECT_THROW(control.TGotoLabel("/", "three"), swfplayer::MovieError);
    EXPECT_THROW(control.TGotoFrame("/nowhere", 1), swfplayer::MovieError);
    // The refused calls must leave the movie where it was, not part of the way through a jump.
    EXPECT_EQ(control.GetFrameNum(), 0);
    control.TGotoLabel("/", "two");  // the frame's actions have run on return
    EXPECT_EQ(control.GetFrameNum(), 1);
    EXPECT_EQ(control.GetVariable("count"), "2");
    control.Forward();  // the last frame stays
    EXPECT_EQ(control.GetFrameNum(), 1);
    control.Back();
    EXPECT_EQ(control.GetFrameNum(), 0);
    // count was 2 a moment ago, so reading 1 shows that going back runs the first frame's actions
    // again.
    EXPECT_EQ(control.GetVariable("count"), "1");
    EXPECT_EQ(swfplayer::GetFlashPlayerVersion(), swfplayer::kPlayerVersion);
    EXPECT_GE(swfplayer::GetFlashPlayerVersion(), 0x80000u);
}

TEST_F(ScriptTest, AddressesFollowTheRules) {
    const auto folder = std::filesystem::path(testing::TempDir()) / "swfplayer-urls";
    std::filesystem::create_directories(folder / "sub");
    swfplayer::Player player;
    // The folder is handed over with the bytes and becomes the base for relative addresses. This
    // test writes no movie into it, so the expected answers depend on the address and the window,
    // not on a file being there.
    player.LoadBytes(Movie(7, Asm()), folder);
    using A = swfplayer::ScriptHost::UrlAction;
    // Address and window decide together. "next.swf" replaces the movie in "_level0", loads a
    // level in "_level3", and is refused for "_level99999" or a window that is no level. An empty
    // address unloads the level. "sub/../../next.swf" goes down one folder and up two, so it ends
    // outside the base and is refused, while a backslash counts as a separator and stays inside.
    struct Case {
        const char* url;
        const char* window;
        A expected;
    } cases[] = {
        {"http://example.com/a", "_blank", A::Open},
        {"mailto:someone@example.com", "", A::Open},
        {"  JavaScript:alert(1)", "_self", A::Refused},
        {"file:///etc/passwd", "", A::Refused},
        {"ftp://example.com/file", "", A::Refused},
        {"next.swf", "_level0", A::ReplaceMovie},
        {"sub\\next.swf", "", A::ReplaceMovie},
        {"next.swf", "_level3", A::LoadLevel},
        {"", "_level3", A::UnloadLevel},
        {"../next.swf", "_level0", A::Refused},
        {"sub/../../next.swf", "_level1", A::Refused},
        {"/tmp/next.swf", "_level0", A::Refused},
        {"next.swf", "_level99999", A::Refused},
        {"next.swf", "frame", A::Refused},
        {"notes.txt", "_level0", A::Refused},
        {"fscommand:quit", "", A::Ignored},
    };
    // Only the returned action is compared; the path is passed because Classify takes one.
    for (const Case& c : cases) {
        std::filesystem::path movie;
        EXPECT_EQ(player.Scripts()->Classify(c.url, c.window, movie), c.expected)
            << c.url << " in " << c.window;
    }
    // The same address and window replaced the movie in the table above, so the missing folder
    // alone makes the difference.
    swfplayer::Player fromBytes;
    fromBytes.LoadBytes(Movie(7, Asm()));
    std::filesystem::path movie;
    EXPECT_EQ(fromBytes.Scripts()->Classify("next.swf", "_level0", movie), A::Refused)
        << "a movie without a folder loads no local movie";
}

TEST_F(ScriptTest, AMovieLoadedIntoALevelPlaysOverTheRoot) {
    const auto folder = std::filesystem::path(testing::TempDir()) / "swfplayer-levels";
    std::filesystem::create_directories(folder);
    // Binary mode keeps bytes that look like line ends unchanged. The stream is a temporary, so
    // the file is closed and complete when the statement ends, before a player loads it.
    auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    {
        swf::FMovie top(7);
        // Tag 9 sets the background colour, here a blue. It must not show: the pixel checked
        // outside the rectangle has to be the root's white.
        top.Add(std::make_unique<RawTag>(9, std::vector<std::uint8_t>{0, 0, 200}));  // not drawn
        // At 20 units to a pixel the red square is 50 pixels wide, so it covers (10, 10) and
        // leaves (80, 80) free.
        top.PlaceObject(testmovies::Rect(top, 1000, 1000, swf::FColor(255, 0, 0))->id, 1, 0, 0);
        top.ShowFrame();
        write("top.swf", testmovies::Bytes(top, 50, 50));
    }
    // Frame 1 loads the level, frame 2 unloads it.
    swf::FMovie root(7);
    // Stop holds the root on this frame. Without it the movie would run on to the next one, which
    // unloads the level again.
    root.Add(std::make_unique<RawTag>(12, Asm().Str("top.swf").Str("_level2").GetUrl2().Op(0x07).Bytes()));
    root.ShowFrame();
    // An empty address with a level as its window means unload.
    root.Add(std::make_unique<RawTag>(12, Asm().Str("").Str("_level2").GetUrl2().Op(0x07).Bytes()));
    root.ShowFrame();
    write("root.swf", testmovies::Bytes(root, 100, 100));
    swfplayer::Player player;
    // Loaded from the file and not from bytes, so that "top.swf" is looked for in the folder
    // beside it.
    player.Load((folder / "root.swf").string());
    QImage image = testmovies::Frame(player, 1);
    ASSERT_NE(player.Level(2), nullptr);
    // The mask drops the alpha byte of the pixel and leaves red, green and blue.
    EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFF, 0xFF0000u) << "level 2 over the root";
    EXPECT_EQ(image.pixel(80, 80) & 0xFFFFFF, 0xFFFFFFu) << "the root's background, not the level's";
    // Frames count from 0, so this is the frame that unloads the level. The Step after it lets
    // that take effect before the level is looked up.
    player.GotoFrame(1, false);
    player.Step();
    EXPECT_EQ(player.Level(2), nullptr);
    image = testmovies::Frame(player);
    EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace

namespace {

TEST_F(ScriptTest, ScriptsReachAcrossLevels) {
    const auto folder = std::filesystem::path(testing::TempDir()) / "swfplayer-level-paths";
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    {
        // Level 1: x = 5, a clip "sub" with v = "deep"; _root here is level 1's own root;
        // _level0.fromChild = "hi".
        swf::FMovie child(7);
        auto sub = std::make_unique<swf::FSprite>();
        sub->ShowFrame();
        // The instance name is what makes "sub:v" and "_level1.sub.v" resolve.
        child.PlaceObject(child.AddDefTag(std::move(sub))->id, 1, "sub");
        child.Add(std::make_unique<RawTag>(12, Asm()
                                                   .Set("x")
                                                   .Int(5)
                                                   .Store()
                                                   .Set("sub:v")
                                                   .Str("deep")
                                                   .Store()
                                                   .Set("_root.mine")
                                                   .Int(1)
                                                   .Store()
                                                   .Set("_level0:fromChild")
                                                   .Str("hi")
                                                   .Store()
                                                   .Op(0x07)
                                                   .Bytes()));
        child.ShowFrame();
        write("child.swf", testmovies::Bytes(child, 50, 50));
    }
    swf::FMovie root(7);
    // No stop here, so the root goes on by itself to the frame that reads the level's variables.
    root.Add(std::make_unique<RawTag>(12, Asm().Str("child.swf").Str("_level1").GetUrl2().Bytes()));
    root.ShowFrame();
    // r = _level1.x + ":" + _level1:x + ":" + _level1/sub:v + ":" + _level1.sub.v; _level1.y = 7
    root.Add(std::make_unique<RawTag>(12, Asm()
                                              .Set("r")
                                              .Get("_level1.x")
                                              .Str(":")
                                              .Op(0x21)
                                              .Get("_level1:x")
                                              .Op(0x21)
                                              .Str(":")
                                              .Op(0x21)
                                              .Get("_level1/sub:v")
                                              .Op(0x21)
                                              .Str(":")
                                              .Op(0x21)
                                              .Get("_level1.sub.v")
                                              .Op(0x21)
                                              .Store()
                                              .Get("_level1")
                                              .Str("y")
                                              .Int(7)
                                              .Op(0x4F)
                                              .Op(0x07)
                                              .Bytes()));
    root.ShowFrame();
    write("root.swf", testmovies::Bytes(root, 100, 100));
    swfplayer::Player player;
    player.Load((folder / "root.swf").string());
    player.Step();
    // The first Step loads the level; the second brings the root to its second frame, which reads
    // x and v. The level's own script must have run by then, or r would hold undefined values.
    player.Step();
    ASSERT_NE(player.Level(1), nullptr);
    swfplayer::FlashControl control(player);
    // The same two variables are reached through four spellings: dots, a colon, a slash path with
    // a colon, and dots through the clip.
    EXPECT_EQ(control.GetVariable("r"), "5:5:deep:deep");
    EXPECT_EQ(control.GetVariable("fromChild"), "hi") << "level 1 writes into level 0";
    // The level wrote "_root.mine", and the plain name looks in level 0. The next line finds it on
    // level 1.
    EXPECT_THROW(control.GetVariable("mine"), swfplayer::MovieError) << "level 1's _root is its own";
    EXPECT_EQ(control.GetVariable("_level1.mine"), "1");
    EXPECT_EQ(control.GetVariable("_level1.y"), "7");
    EXPECT_THROW(control.GetVariable("_level2.x"), swfplayer::MovieError) << "an empty level";
}

TEST_F(ScriptTest, SetTargetDotDotIsTheParent) {
    // The clip's second frame plays its stopped parent, which then sets r.
    swf::FMovie root(7);
    auto clip = std::make_unique<swf::FSprite>();
    clip->ShowFrame();
    // The target has to be set back to the clip before the stop. Otherwise the stop would apply to
    // the parent and undo the play (0x06) just given.
    clip->Add(std::make_unique<RawTag>(12, Asm().SetTarget("..").Op(0x06).SetTarget("").Op(0x07).Bytes()));
    clip->ShowFrame();
    root.PlaceObject(root.AddDefTag(std::move(clip))->id, 1, "clip");
    // The root stops itself on its first frame, so only the clip's play can bring it to the frame
    // that sets r.
    root.Add(std::make_unique<RawTag>(12, Asm().Op(0x07).Bytes()));
    root.ShowFrame();
    root.Add(std::make_unique<RawTag>(12, Asm().Set("r").Str("parent played").Store().Op(0x07).Bytes()));
    root.ShowFrame();
    swfplayer::Player player;
    player.LoadBytes(testmovies::Bytes(root, 20, 20));
    // The first Step shows both first frames, and the second brings the clip to its second. The
    // root can move on only after that, so a single Step would not be enough.
    for (int i = 0; i < 4; ++i) player.Step();
    EXPECT_EQ(swfplayer::FlashControl(player).GetVariable("r"), "parent played");
}

TEST(ScriptOrder, AScriptBeforeAPlacementRunsBeforeThePlacedClipsFirstFrame) {
    // The root defines x, then places a clip whose first frame reads it.
    swf::FMovie root(7);
    auto clip = std::make_unique<swf::FSprite>();
    // Both names are absolute: the clip reads the root's x and writes the root's r, so r shows
    // what x was at the moment the clip's first frame ran.
    clip->Add(std::make_unique<RawTag>(12, Asm().Set("/:r").Get("/:x").Store().Op(0x07).Bytes()));
    clip->ShowFrame();
    const int id = root.AddDefTag(std::move(clip))->id;
    // The order of the tags is what is tested: this script comes before the placement in the
    // frame. With the clip placed first, its script would run first and find x undefined.
    root.Add(std::make_unique<RawTag>(12, Asm().Set("x").Str("defined").Store().Op(0x07).Bytes()));
    root.PlaceObject(id, 1, "clip");
    root.ShowFrame();
    swfplayer::Player player;
    player.LoadBytes(testmovies::Bytes(root, 20, 20));
    player.Step();
    EXPECT_EQ(swfplayer::FlashControl(player).GetVariable("r"), "defined");
}

// A log line is cut at 1,000 bytes on a character's boundary, saying how long it was; a
// script's string of a million characters reaches the log so.
TEST(LogLines, LongLinesAreCutAtACharacterAndSaySo) {
    // One character, but three bytes in UTF-8, and they count towards the 1,000.
    const std::string ellipsis = "\xE2\x80\xA6";
    const struct {
        const char* name;
        std::string line;
        std::string kept;  // the start the cut line keeps; empty: the line whole
    } cases[] = {
        {"short", "a line", ""},
        {"exactly the most", std::string(1000, 'a'), ""},
        {"one byte more", std::string(1001, 'a'), std::string(979, 'a')},
        // Two-byte characters: the cut never splits one.
        {"two-byte characters",
         [] {
             // 1 + 600 * 2 = 1201 bytes, but 601 characters. The single "a" in front moves the
             // two-byte characters so that the cut would fall inside one.
             std::string s = "a";
             for (int i = 0; i < 600; ++i) s += "\xC3\xA9";
             return s;
         }(),
         [] {
             // The ending takes 3 bytes for the ellipsis and 17 for " (601 characters)", which
             // leaves 980. "a" and 489 two-byte characters fill 979; the last free byte would hold
             // half a character, so it stays unused and the line is 999 bytes long.
             std::string s = "a";
             for (int i = 0; i < 489; ++i) s += "\xC3\xA9";
             return s;
         }()},
    };
    for (const auto& c : cases) {
        const std::string got = swfplayer::LogLine(c.line);
        // An empty kept means the line must come back unchanged, which includes one of exactly
        // 1000 bytes.
        if (c.kept.empty()) {
            EXPECT_EQ(got, c.line) << c.name;
            continue;
        }
        std::size_t characters = 0;
        // Counts UTF-8 characters by skipping continuation bytes, the ones whose top bits are 10.
        for (unsigned char b : c.line) characters += (b & 0xC0) != 0x80;
        // The number is that of the whole original line, not of the part kept. For 1001 letters
        // the ending is 3 + 18 = 21 bytes, so 979 are kept and the result is exactly 1000.
        EXPECT_EQ(got, c.kept + ellipsis + " (" + std::to_string(characters) + " characters)") << c.name;
        EXPECT_LE(got.size(), 1000u) << c.name;
    }

    // The same rule checked from end to end, with a string a script has built: 20 doublings of one
    // letter make 2^20 = 1,048,576 characters.
    asc::Options options;
    options.version = 8;
    swfplayer::Player player;
    player.LoadBytes(asc::OneFrameMovie(
        {asc::CompileActions("var s = 'x'; for (var i = 0; i < 20; ++i) s += s; new XML().send(s);",
                             options)},
        8));
    player.Step();
    // An assertion that stops the test, because back() on an empty log is undefined.
    ASSERT_FALSE(player.Log().empty());
    const std::string& line = player.Log().back();
    EXPECT_LE(line.size(), 1000u);
    // Ends with the first three letters of the script's own string, to show that the text follows
    // the message directly.
    const std::string start = "script: not sent: a movie played from disk sends nothing: xxx";
    EXPECT_EQ(line.substr(0, start.size()), start);
    // The total is the message without those three letters plus the whole string. The text is
    // plain ASCII, so its bytes and characters are the same number.
    EXPECT_TRUE(
        line.ends_with(ellipsis + " (" + std::to_string(start.size() - 3 + (1u << 20)) + " characters)"))
        << line.substr(line.size() - 40);
}

}  // namespace
