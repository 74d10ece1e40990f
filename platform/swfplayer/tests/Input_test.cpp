// The mouse on buttons and on clips that act as buttons: the handlers and the order they
// run in, hit areas, "enabled", the hand cursor, clips under a button still hearing the
// mouse, and a button's sounds on its state changes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/swfplayer/FlashControl.h"
#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/Asm.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/Button.h"
#include "swf/DisplayList.h"
#include "swf/Font.h"
#include "swf/OutputStream.h"
#include "swf/Sound.h"

namespace {

using testmovies::Asm;
using testmovies::RawTag;

// "/:log" += text
Asm Append(const std::string& text) {
    // The slash path names the root's variable, so a handler appends to the same log whichever
    // clip it runs in.
    return Asm().Set("/:log").Get("/:log").Str(text).Op(0x47).Store();
}

// clip.member = function () { log += text }
Asm& Handler(Asm& a, const std::string& clip, const std::string& member, const std::string& text) {
    // The object, the member name and the function must be on the stack in this order before the
    // member is set. The code is appended to a itself, which is returned for chaining.
    return a.Get(clip).Str(member).Function("", {}, Append(text)).Op(0x4F);
}

// The tests watch the movie through its root variable "log": handlers append a word as they run,
// and Log() returns the words and empties it, so each check sees only what happened since the last
// one.
class InputTest : public ::testing::Test {
  protected:
    // A 200 x 200 movie: clip "under" (100 x 100 at the origin) under clip "btn" (50 x 50 at
    // the origin), "spot" (50 x 50 at 100, 100); the script runs in the first frame.
    static std::vector<std::uint8_t> ClipMovie(const Asm& script) {
        swf::FMovie m(7);
        // Wraps a coloured square in a clip, because handlers are set on clips and not on bare
        // shapes. Sizes come in pixels and are turned into twips, 20 to a pixel.
        auto sprite = [&](int size, swf::FColor color) {
            auto s = std::make_unique<swf::FSprite>();
            s->PlaceObject(testmovies::Rect(m, size * 20, size * 20, color)->id, 1);
            s->ShowFrame();
            return m.AddDefTag(std::move(s))->id;
        };
        const auto under = sprite(100, swf::FColor(0, 0, 255));
        const auto btn = sprite(50, swf::FColor(255, 0, 0));
        const auto spot = sprite(50, swf::FColor(0, 255, 0));
        // The depths decide who gets the mouse: btn at 10 covers under at 5 where they overlap.
        // Positions are in twips, so 2000 puts spot at 100 pixels.
        m.PlaceObject(under, 5, 0, 0, "under");
        m.PlaceObject(btn, 10, 0, 0, "btn");
        m.PlaceObject(spot, 12, 2000, 2000, "spot");
        // Must come before the test's script, so that the first append finds an empty string.
        m.Add(std::make_unique<RawTag>(12, Asm().Set("log").Str("").Store().Bytes()));
        m.Add(std::make_unique<RawTag>(12, script.Bytes()));
        m.Add(std::make_unique<RawTag>(12, Asm().Op(0x07).Bytes()));  // stop
        m.ShowFrame();
        return testmovies::Bytes(m, 200, 200);
    }

    // Takes the log so far.
    static std::string Log(swfplayer::Player& player) {
        swfplayer::FlashControl control(player);
        const std::string log = control.GetVariable("/:log");
        Asm clear = Asm().Set("log").Str("").Store();
        // The clearing code names "log" without a path, so it has to run on the root for it to
        // reach the same variable that was read.
        player.Scripts()->Run(player.GetRuntime()->Root(), clear.Bytes());
        return log;
    }
};

TEST_F(InputTest, ClipsActAsButtonsInThePlayersOrder) {
    Asm script;
    for (const auto& [member, text] : {std::pair{"onPress", "press,"},
                                       {"onRelease", "release,"},
                                       {"onReleaseOutside", "outside,"},
                                       {"onRollOver", "over,"},
                                       {"onRollOut", "out,"},
                                       {"onDragOut", "dragout,"},
                                       {"onDragOver", "dragover,"}})
        Handler(script, "btn", member, text);
    // onMouseDown is heard wherever the mouse is pressed, so this word shows up even when btn
    // takes the press.
    Handler(script, "under", "onMouseDown", "under down,");
    Handler(script, "under", "onPress", "under press,");  // covered by btn where they overlap
    // o = new Object(); o.onMouseUp = ...; Mouse.addListener(o)
    script.Set("o").Int(0).Str("Object").Op(0x40).Store();
    Handler(script, "o", "onMouseUp", "listener up,");
    // Method arguments go on first, then their count, the object and the method's name. The last
    // action drops the result, which nothing uses.
    script.Get("o").Int(1).Get("Mouse").Str("addListener").Op(0x52).Op(0x17);
    const auto bytes = ClipMovie(script);
    if (const char* keep = std::getenv("SWFPLAYER_KEEP"))  // for a look in another player
        std::ofstream(std::string(keep) + "/clip-buttons.swf", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    swfplayer::Player player;
    player.LoadBytes(bytes);
    player.Step();
    // Setting the handlers up must log nothing, or the first step below would start with stray
    // words.
    ASSERT_EQ(Log(player), "");
    // The steps share one player, so each starts with the pointer where the one before left it.
    // Only 'm' uses its point; 'd' and 'u' act at the current place.
    struct Step {
        const char* what;
        std::vector<std::pair<char, QPointF>> input;  // m move, d down, u up
        const char* log;
        bool hand;
    } steps[] = {
        {"roll over", {{'m', {20, 20}}}, "over,", true},
        {"click", {{'d', {}}, {'u', {}}}, "under down,press,listener up,release,", true},
        {"roll out onto the clip under it", {{'m', {80, 80}}}, "out,", true},
        {"a click on the clip under it", {{'d', {}}, {'u', {}}}, "under down,under press,listener up,", true},
        {"drag out and back, release outside",
         {{'m', {20, 20}}, {'d', {}}, {'m', {150, 20}}, {'m', {20, 20}}, {'m', {150, 20}}, {'u', {}}},
         "over,under down,press,dragout,dragover,dragout,listener up,outside,",
         false},
    };
    // In the last step the pointer comes from (80, 80), enters btn, is pressed and then crosses
    // the edge three times with the button held: out to (150, 20), back, and out again. It ends
    // beyond under's 100 pixels, so there is no hand. Mouse listeners hear the release before the
    // clip that was pressed does.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        for (const auto& [kind, at] : s.input) {
            if (kind == 'm') player.MouseMove(at);
            if (kind == 'd') player.MouseDown();
            if (kind == 'u') player.MouseUp();
        }
        EXPECT_EQ(Log(player), s.log);
        EXPECT_EQ(player.Scripts()->HandCursor(), s.hand);
    }
}

TEST_F(InputTest, HitAreaEnabledAndHandCursor) {
    // btn.onPress = ...; btn.hitArea = spot; spot._visible = false
    Asm hidden;
    Handler(hidden, "btn", "onPress", "press,");
    hidden.Get("btn").Str("hitArea").Get("spot").Op(0x4F);
    hidden.Get("spot").Str("_visible").Int(0).Op(0x4F);
    swfplayer::Player player;
    player.LoadBytes(ClipMovie(hidden));
    player.Step();
    // Drops whatever the first frame logged, so the clicks start from an empty log.
    Log(player);
    // Each click ends at (199, 0), outside all three clips, so the next one enters its target
    // afresh.
    auto click = [&](QPointF at) {
        player.MouseMove(at);
        player.MouseDown();
        player.MouseUp();
        player.MouseMove({199, 0});
        return Log(player);
    };
    // The point lies on btn and on under, but under has no handlers in this movie, so an empty log
    // means btn ignored the click.
    EXPECT_EQ(click({20, 20}), "") << "the clip's own shape no longer counts";
    EXPECT_EQ(click({120, 120}), "press,") << "its hidden hit area does";

    // Runs code on the root at once, between frames, so a changed property counts for the very
    // next mouse event.
    auto run = [&](Asm a) { player.Scripts()->Run(player.GetRuntime()->Root(), a.Bytes()); };
    run(Asm().Get("btn").Str("enabled").Int(0).Op(0x4F));
    EXPECT_EQ(click({120, 120}), "") << "a disabled clip is no button";
    // btn is enabled again in the same run, so the missing hand below can only come from
    // useHandCursor.
    run(Asm().Get("btn").Str("enabled").Int(1).Op(0x4F).Get("btn").Str("useHandCursor").Int(0).Op(0x4F));
    player.MouseMove({120, 120});
    EXPECT_TRUE(player.Scripts()->OverButton());
    EXPECT_FALSE(player.Scripts()->HandCursor()) << "useHandCursor = false: the arrow stays";
}

// Static text "AA" in a square-glyph font at 40-pixel height: the glyphs cover pixels 0-27
// and 30-57 across, 3-30 down.
std::uint16_t StaticText(swf::FMovie& m) {
    // The glyph is 700 units of a 1024-unit em. At 40 pixels that is 700 / 1024 * 40, about 27.3
    // pixels, and the advance of 600 twips is 30 pixels, which leaves a gap of nearly 3 pixels
    // between the letters.
    auto* font = m.AddDefineFont2(L"Squares", false, false, 800, 200, 0);
    auto square = std::make_unique<swf::FShape>();
    square->AddPath({{0, -14000}, {14000, -14000}, {14000, 0}, {0, 0}}, {6, 2, 2, 3});
    font->AddGlyph('A', std::move(square), 600, 0, 700, -700, 0);
    const std::uint16_t id = m.NextCharacterId();
    // The text tag is written by hand. Its fields must follow in just this order, as a reader
    // finds them by position alone.
    swf::FOutputStream text;
    text.WriteU16(id);
    swf::FRect(0, 0, 1200, 600).Write(text);
    swf::FMatrix().Write(text);
    // With one glyph in the font, one bit holds the index. Advances are signed, so 600 needs 11
    // bits and fits in 12.
    text.WriteU8(1);     // glyph index bits
    text.WriteU8(12);    // advance bits
    // The flags announce which fields follow: font id, colour, x, y and then the height. Clearing
    // a flag means removing its field too.
    text.WriteU8(0x8F);  // font, colour, x and y
    text.WriteU16(font->id);
    swf::FColor(0, 0, 0).Write(text, false);
    text.WriteS16(0);
    // The y is the baseline, 600 twips or 30 pixels down; the glyphs stand on it and reach up to
    // about pixel 3.
    text.WriteS16(600);
    text.WriteU16(800);
    text.WriteU8(2);
    for (int i = 0; i < 2; ++i) {
        text.WriteBits(0, 1);
        text.WriteBits(600, 12);
    }
    // Two glyphs take 26 bits. They are padded to 32 because the zero byte that ends the records
    // must start on a byte boundary.
    text.FlushBits();
    text.WriteU8(0);
    const auto& bytes = text.GetContent();
    m.Add(std::make_unique<RawTag>(11, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    return id;
}

TEST_F(InputTest, StaticTextTakesTheMouseInClipsAndButtons) {
    // A clip "btn" acting as a button holds the text at the top left; a button whose
    // hit-test state is a clip holding the same text lies 100 pixels below.
    swf::FMovie m(7);
    auto sprite = std::make_unique<swf::FSprite>();
    // StaticText adds the font and the text to the movie while the arguments are evaluated, so
    // both are defined before the clip that uses them.
    sprite->PlaceObject(StaticText(m), 1);
    sprite->ShowFrame();
    const auto holder = m.AddDefTag(std::move(sprite))->id;
    auto button = swf::FTagDefineButton2::Create(false);
    // The same clip serves all four button states, the hit-test state among them, so the mouse is
    // tested against a clip's text and not against a shape.
    button->AddRecord(0x0F, holder, 1, swf::FMatrix(), swf::FAlphaTransform());
    swf::FActionList released;
    released.GetVar("/:log");
    released.PushString("button release,");
    released.ActionStringAdd();
    released.SetVarFromStack("/:log");
    button->AddCondAction(released, swf::FButtonCondAction::kRelease, 0);
    m.PlaceObject(holder, 10, 0, 0, "btn");
    m.PlaceObject(m.AddButton(std::move(button))->id, 20, 0, 2000);
    Asm script = Asm().Set("log").Str("").Store();
    // This movie is built without ClipMovie, so its script empties the log itself before any
    // handler or hitTest result is added.
    Handler(script, "btn", "onRollOver", "clip over,");
    Handler(script, "btn", "onRelease", "clip release,");
    // log += btn.hitTest(10, 20, true) + "," + btn.hitTest(28.5, 20, true) + ","
    for (double x : {10.0, 28.5})
        script.Set("log")
            .Get("log")
            .Int(1)
            .Num(20)
            .Num(x)
            .Int(3)
            .Get("btn")
            .Str("hitTest")
            .Op(0x52)
            .Op(0x47)
            .Str(",")
            .Op(0x47)
            .Store();
    m.Add(std::make_unique<RawTag>(12, script.Bytes()));
    m.Add(std::make_unique<RawTag>(12, Asm().Op(0x07).Bytes()));
    m.ShowFrame();

    swfplayer::Player player;
    player.LoadBytes(testmovies::Bytes(m, 200, 200));
    player.Step();
    // The gap runs from about 27.3 to 30 pixels, so x = 28.5 falls between the glyphs while x = 10
    // is on the first one.
    EXPECT_EQ(Log(player), "true,false,") << "hitTest with the shape: the glyphs, not the gap";
    player.MouseMove({10, 20});
    EXPECT_EQ(Log(player), "clip over,");
    player.MouseDown();
    player.MouseUp();
    EXPECT_EQ(Log(player), "clip release,");
    player.MouseMove({28.5, 20});
    EXPECT_FALSE(player.Scripts()->OverButton()) << "between the glyphs";
    // The button starts at 100, so y = 120 is 20 pixels into its text; y = 170 further down is 70
    // pixels in and below the glyphs, which end at 30.
    player.MouseMove({10, 120});
    EXPECT_TRUE(player.Scripts()->OverButton());
    player.MouseDown();
    player.MouseUp();
    EXPECT_EQ(Log(player), "button release,");
    player.MouseMove({10, 170});
    EXPECT_FALSE(player.Scripts()->OverButton());
}

TEST_F(InputTest, AMovieOpensOneAddressForEachClickOrKeyPress) {
    // getURL(url, "_blank")
    auto open = [](const std::string& url) { return Asm().Str(url).Str("_blank").GetUrl2(); };
    // Every frame asks for an address of its own; btn's release asks for two; a key listener
    // for one.
    Asm script = open("http://example.com/start");
    // Keeps asking on each frame, so the test can tell a request made by the user's click from one
    // that merely comes after it.
    script.Get("_root").Str("onEnterFrame").Function("", {}, open("http://example.com/frame")).Op(0x4F);
    script.Get("btn")
        .Str("onRelease")
        .Function("", {}, Asm(open("http://example.com/release")).Add(open("mailto:a@example.com")))
        .Op(0x4F);
    script.Set("k").Int(0).Str("Object").Op(0x40).Store();
    script.Get("k").Str("onKeyDown").Function("", {}, open("https://example.com/key")).Op(0x4F);
    script.Get("k").Int(1).Get("Key").Str("addListener").Op(0x52).Op(0x17);

    swfplayer::Player player;
    std::vector<std::string> opened;
    // Collects the addresses the player lets through to the host; refused ones show only in the
    // player's log.
    player.openUrl = [&opened](const std::string& url, const std::string&) { opened.push_back(url); };
    player.LoadBytes(ClipMovie(script));
    for (int i = 0; i < 5; ++i) player.Step();
    EXPECT_TRUE(opened.empty()) << "nothing before the user's first click or key press";
    player.MouseMove({20, 20});
    player.MouseDown();
    player.MouseUp();
    // The click's one address was used by the first request in onRelease, so these frames must
    // open nothing, although the user has clicked by now.
    for (int i = 0; i < 5; ++i) player.Step();
    player.KeyDown(65, 'a');
    player.KeyUp(65);
    player.KeyDown(66, 'b');
    player.KeyUp(66);
    // One click and two key presses give three addresses. The second request in onRelease is
    // missing because it shares its click with the first.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.com/release", "https://example.com/key",
                                                "https://example.com/key"}));
    // Refusals are counted by their text in the log. The start request and the early frames share
    // one line; the second request of the release and the later frames share the other.
    int refusals = 0;
    for (const std::string& line : player.Log())
        refusals += line.find("address not opened") != std::string::npos;
    EXPECT_EQ(refusals, 2) << "one line for what the movie asked before the click, one after it";
}

TEST_F(InputTest, FsCommandsGoToTheHostWithTheirArguments) {
    // GetURL "FSCommand:quit", "" as Flash's compiler writes fscommand("quit"), then GetURL2
    // with other spellings and arguments; none waits for a click, none is an address.
    auto getUrl = [](const std::string& url, const std::string& window) {
        // The action holds two strings, each ended by a zero, so an empty window still takes one
        // byte.
        const std::string body = url + '\0' + window + '\0';
        Asm a;
        // The action code is followed by the body's length, low byte first. "FSCommand:quit" with
        // an empty window is 14 + 1 + 0 + 1 = 16 bytes, written as 16, 0.
        a.Op(0x83).Op(static_cast<std::uint8_t>(body.size())).Op(static_cast<std::uint8_t>(body.size() >> 8));
        for (char c : body) a.Op(static_cast<std::uint8_t>(c));
        return a;
    };
    // The prefix is spelled in three ways across the requests, so the test holds only if its case
    // is ignored.
    Asm script = getUrl("FSCommand:quit", "");
    script.Add(Asm().Str("fscommand:fullscreen").Str("true").GetUrl2());
    script.Add(Asm().Str("FSCOMMAND:trapallkeys").Str("").GetUrl2());
    swfplayer::Player player;
    std::vector<std::string> commands, opened;
    player.fscommand = [&](const std::string& command, const std::string& args) {
        commands.push_back(command + "(" + args + ")");
    };
    player.openUrl = [&opened](const std::string& url, const std::string&) { opened.push_back(url); };
    player.LoadBytes(ClipMovie(script));
    player.Step();
    EXPECT_EQ(commands, (std::vector<std::string>{"quit()", "fullscreen(true)", "trapallkeys()"}));
    EXPECT_TRUE(opened.empty());
    // Commands must not count as refused addresses either: the movie makes its requests with no
    // click, and still no such line may appear.
    for (const std::string& line : player.Log()) EXPECT_EQ(line.find("address"), std::string::npos) << line;
}

TEST_F(InputTest, ButtonSoundsPlayOnTheirStateChanges) {
    swf::FMovie m(7);
    // 1000 twips make a 50-pixel square, so (20, 20) is on the button and (90, 90) is off it.
    const auto hit = testmovies::Rect(m, 1000, 1000, swf::FColor(255, 0, 0))->id;
    auto button = swf::FTagDefineButton2::Create(false);
    button->AddRecord(0x0F, hit, 1, swf::FMatrix(), swf::FAlphaTransform());
    button->AddCondAction(swf::FActionList(), 6, 0);
    const auto id = m.AddButton(std::move(button))->id;
    // 100 samples at 44.1 kHz of one level each: 1,000 rolling over, 3,000 pressing, 5,000
    // releasing, 7,000 rolling out.
    std::vector<std::vector<std::uint8_t>> data;
    std::vector<std::uint16_t> sounds;
    // The levels are in the order the button sound tag keeps its four slots: roll out, roll over,
    // press, release. Changing the order here would give the states each other's sounds.
    for (int level : {7000, 1000, 3000, 5000}) {
        // The sounds are made from pointers into these vectors. Growing the outer vector moves the
        // inner ones but leaves their buffers in place, and data lives until the movie has been
        // written out.
        data.emplace_back();
        for (int i = 0; i < 100; ++i)
            data.back().insert(data.back().end(), {std::uint8_t(level), std::uint8_t(level >> 8)});
        sounds.push_back(
            m.AddDefTag(std::make_unique<swf::FTagDefineSound>(3, 3, 1, false, 100, data.back().data(), 200))
                ->id);
    }
    // The body is the button's id and then four entries, each a sound id with the low byte first
    // and a zero flag byte, which means no loops, envelope or other options.
    std::vector<std::uint8_t> body{std::uint8_t(id), std::uint8_t(id >> 8)};
    for (std::uint16_t s : sounds) body.insert(body.end(), {std::uint8_t(s), std::uint8_t(s >> 8), 0});
    m.Add(std::make_unique<RawTag>(17, body));
    m.PlaceObject(id, 1, 0, 0);
    m.ShowFrame();
    swfplayer::Player player;
    player.LoadBytes(testmovies::Bytes(m, 100, 100));
    player.RecordAudio(true);
    player.Step();
    // Returns the first sample a step adds, so it shows what started in that step. A sound of 100
    // samples lasts about 2.3 milliseconds, and so is over before the next one is checked.
    auto tick = [&] {
        const std::size_t from = player.RecordedAudio().size();
        player.Step();
        return player.RecordedAudio()[from];
    };
    // With the pointer not yet on the button no state has changed, so silence here shows that the
    // later levels come from the mouse.
    EXPECT_EQ(tick(), 0);
    player.MouseMove({20, 20});
    EXPECT_EQ(tick(), 1000);
    player.MouseDown();
    EXPECT_EQ(tick(), 3000);
    player.MouseUp();
    EXPECT_EQ(tick(), 5000);
    player.MouseMove({90, 90});
    EXPECT_EQ(tick(), 7000);
}

}  // namespace
