// What a text field holds at most, however a script fills it: the text set, HTML, replaced
// and bound stop at the field's limit, and a script growing a field in a loop ends with a
// bounded field; pictures in a field's HTML take their room beside the text, and those
// naming an exported clip are clips drawn in their place that take clicks, within bounds.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/swfplayer/display/DisplayObject.h"
#include "platform/swfplayer/tests/ScriptCases.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/Movie.h"
#include "swf/Shape.h"
#include "tools/asc/Compiler.h"

namespace {

std::vector<std::string> Trace(const std::string& source) {
    asc::Options options;
    options.version = 8;
    return testmovies::TraceInOurPlayer(asc::OneFrameMovie({asc::CompileActions(source, options)}, 8), 2);
}

TEST(TextFieldBounds, AFieldGrownInALoopStaysBounded) {
    const std::string limit = std::to_string(swfplayer::EditTextObject::kMaxChars);
    const auto lines = Trace(
        "this.createTextField('t', 1, 0, 0, 100, 50);\n"
        "t.text = 'x'; for (var i = 0; i < 23; i++) t.text += t.text; trace(t.length);\n"
        "var big = t.text + t.text; t.text = 'ab';\n"
        "t.replaceText(1, 1, big); trace(t.length); trace(t.text.charAt(t.length - 1));\n"
        "t.html = true; t.htmlText = '<b>' + big + '</b>'; trace(t.length);\n"
        "t.html = false; t.variable = 'v'; v = big;\n"
        "this.onEnterFrame = function () { trace(t.length); delete this.onEnterFrame; };\n");
    const std::vector<std::string> expected{limit, limit, "b", limit, limit};
    EXPECT_EQ(lines, expected);
}

}  // namespace

namespace {

TEST(TextFieldPictures, TextFlowsBesideAPictureAndTheHeightTakesItIn) {
    const auto lines = Trace(
        "this.createTextField('t', 1, 0, 0, 200, 300); t.html = t.multiline = t.wordWrap = true;\n"
        "var words = 'one two three four five six seven eight nine ten eleven twelve';\n"
        "t.htmlText = words; var plain = t.bottomScroll; var h = t.textHeight;\n"
        "t.htmlText = \"<img src='none' width='100' height='80' hspace='0' vspace='0'>\" + words;\n"
        "trace(t.bottomScroll > plain); trace(t.textHeight >= 80); trace(t.text == words);\n"
        "t.htmlText = \"<img src='none' width='10' height='10' align='right'>x\"; trace(t.textHeight >= "
        "26);\n");
    // A source that names no symbol is a file, which a movie from memory may not load.
    const std::vector<std::string> expected{
        "true", "true", "true", "true",
        "log: script: not loaded: a movie from memory loads no local files: none"};
    EXPECT_EQ(lines, expected);
}

}  // namespace

namespace {

// A field whose HTML shows the exported shape "box" (40 x 20 pixels of red) at the left of its
// first line, with the default 8 pixels of space around it; text flows to its right.
TEST(TextFieldPictures, AnExportedShapeIsDrawnInItsPlace) {
    swf::FMovie m(8);
    const std::uint16_t box = testmovies::Rect(m, 800, 400, swf::FColor(255, 0, 0))->id;
    std::vector<std::uint8_t> exports{
        1, 0, static_cast<std::uint8_t>(box & 0xff), static_cast<std::uint8_t>(box >> 8), 'b', 'o', 'x', 0};
    m.Add(std::make_unique<testmovies::RawTag>(56, exports));
    asc::Options options;
    m.Add(std::make_unique<testmovies::RawTag>(
        12, asc::CompileActions("this.createTextField('t', 1, 0, 0, 150, 100); t.html = true;\n"
                                "t.htmlText = \"<img src='box'>\";",
                                options)));
    m.ShowFrame();
    swfplayer::Player player;
    player.LoadBytes(testmovies::Bytes(m, 160, 100));
    const QImage frame = testmovies::Frame(player, 1);
    // The picture's box starts past the field's 2-pixel gutter and the 8 pixels of space.
    EXPECT_EQ(frame.pixelColor(10 + 20, 10 + 10), QColor(255, 0, 0));
    EXPECT_EQ(frame.pixelColor(10 + 45, 10 + 10), QColor(255, 255, 255));
    EXPECT_EQ(frame.pixelColor(5, 5), QColor(255, 255, 255));
}

}  // namespace

namespace {

// A movie of one frame running script, with the clip "box" exported: a red sprite w x h
// twips.
std::vector<std::uint8_t> BoxMovie(int w, int h, const std::string& script) {
    swf::FMovie m(8);
    const std::uint16_t red = testmovies::Rect(m, w, h, swf::FColor(255, 0, 0))->id;
    auto sprite = std::make_unique<swf::FSprite>();
    sprite->PlaceObject(red, 1, 0, 0);
    sprite->ShowFrame();
    const std::uint16_t box = m.AddDef(std::move(sprite))->id;
    std::vector<std::uint8_t> exports{
        1, 0, static_cast<std::uint8_t>(box & 0xff), static_cast<std::uint8_t>(box >> 8), 'b', 'o', 'x', 0};
    m.Add(std::make_unique<testmovies::RawTag>(56, exports));
    m.Add(std::make_unique<testmovies::RawTag>(12, asc::CompileActions(script, asc::Options())));
    m.ShowFrame();
    return testmovies::Bytes(m, 160, 100);
}

// The clip's picture at 40 x 20 pixels (the symbol is 20 x 10): drawn scaled at the
// picture's place, inside the field's bounds, and moved with the text as the field scrolls.
TEST(TextFieldPictures, AnExportedClipIsDrawnScaledInItsPlace) {
    swfplayer::Player player;
    player.LoadBytes(BoxMovie(400, 200,
                              "this.createTextField('t', 1, 10, 10, 150, 20); t.html = t.multiline = true;\n"
                              "t.htmlText = \"<img src='box' width='40' height='20' hspace='0' vspace='0'>"
                              "<br><br><br><br><br>end\";\n"
                              "var n = 0; this.onEnterFrame = function () { if (++n == 2) t.scroll = 3; };"));
    QImage frame = testmovies::Frame(player, 1);
    // The picture's box starts past the field's 2-pixel gutter, 40 x 20 pixels, cut at the
    // field's bottom edge.
    EXPECT_EQ(frame.pixelColor(10 + 2 + 38, 10 + 2 + 10), QColor(255, 0, 0));
    EXPECT_EQ(frame.pixelColor(10 + 2 + 42, 10 + 2 + 10), QColor(255, 255, 255));
    EXPECT_EQ(frame.pixelColor(10 + 2 + 20, 10 + 2 + 19), QColor(255, 255, 255)) << "the field cuts it";
    frame = testmovies::Frame(player, 1);
    EXPECT_EQ(frame.pixelColor(10 + 2 + 20, 10 + 5), QColor(255, 255, 255)) << "scrolled out of view";
}

// Scrolled sideways, the picture moves left with the text beside it.
TEST(TextFieldPictures, APictureMovesWithTheTextScrolledSideways) {
    swfplayer::Player player;
    player.LoadBytes(
        BoxMovie(400, 200,
                 "this.createTextField('t', 1, 10, 10, 150, 30); t.html = true;\n"
                 "t.htmlText = \"<img src='box' width='40' height='20' hspace='0' vspace='0'>"
                 "<font size='20'>wwwwwwwwwwwwwwwwwwwwwwwwwwwwww</font>\";\n"
                 "var n = 0; this.onEnterFrame = function () { if (++n == 2) t.hscroll = 20; };"));
    QImage frame = testmovies::Frame(player, 1);
    ASSERT_EQ(frame.pixelColor(10 + 2 + 38, 10 + 2 + 10), QColor(255, 0, 0));
    frame = testmovies::Frame(player, 1);
    EXPECT_EQ(frame.pixelColor(10 + 2 + 15, 10 + 2 + 10), QColor(255, 0, 0));
    EXPECT_NE(frame.pixelColor(10 + 2 + 25, 10 + 2 + 10), QColor(255, 0, 0)) << "moved 20 pixels left";
}

// The clip of a field's picture hears the mouse as any clip does, within the field.
TEST(TextFieldPictures, APicturesClipTakesClicks) {
    std::vector<std::string> lines;
    swfplayer::Player player;
    player.trace = [&](const std::string& line) { lines.push_back(line); };
    player.LoadBytes(BoxMovie(400, 400,
                              "this.createTextField('t', 1, 10, 10, 100, 50); t.html = true;\n"
                              "t.htmlText = \"<img src='box' id='pic' hspace='0' vspace='0'>\";\n"
                              "t.pic.onRelease = function () { trace('released ' + this); };"));
    player.Step();
    const QTransform view = player.StageTransform();
    for (const QPointF at : {QPointF(60, 20), QPointF(20, 20)}) {  // beside it, then on it
        player.MouseMove(view.map(at * 20));
        player.MouseDown();
        player.MouseUp();
        player.Step();
    }
    EXPECT_EQ(lines, std::vector<std::string>{"released _level0.t.pic"});
}

// A field makes clips for its first 256 pictures; text set again and again leaves only the
// last text's loads waiting (a movie from memory then refuses each with a note).
TEST(TextFieldPictures, AFieldsPicturesStayBounded) {
    const auto lines = testmovies::TraceInOurPlayer(
        BoxMovie(400, 400,
                 "this.createTextField('t', 1, 0, 0, 100, 100); t.html = true; var s = '';\n"
                 "for (var i = 0; i < 300; i++) s += \"<img src='box' id='p\" + i + \"'>\";\n"
                 "t.htmlText = s; trace(t.p255._name); trace(t.p256);\n"
                 "s = ''; for (var i = 0; i < 256; i++) s += \"<img src='f\" + i + \".png'>\";\n"
                 "for (var k = 0; k < 20; k++) t.htmlText = s;"),
        3);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "p255");
    EXPECT_EQ(lines[1], "undefined");
    // The log keeps its first lines: each is one of the last text's refusals.
    EXPECT_EQ(lines.size(), 2u + swfplayer::Movie::kMaxNotes);
    EXPECT_TRUE(std::all_of(lines.begin() + 2, lines.end(), [](const std::string& l) {
        return l.find("not loaded: a movie from memory loads no local files: f") != std::string::npos;
    }));
}

}  // namespace
