// What text fields draw: fields placed from DefineEditText tags (margins, indent, leading,
// the gutter), fields in embedded fonts of each kind, fields made by scripts, style sheets,
// and text drawn into cached bitmaps, each drawn by our player and by Ruffle: the frames
// must agree as the rig's other pictures do.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/DisplayList.h"
#include "swf/Font.h"
#include "swf/Movie.h"
#include "swf/OutputStream.h"
#include "swf/Shape.h"
#include "swf/TagCodes.h"
#include "swf/Text.h"
#include "tests/conformance/tests/StageFrames.h"

namespace {

using namespace swf;

// The movie's fonts, all of blocks: 'A' a square on the baseline, 'B' a bar reaching above
// the ascent and below the baseline, ' ' a small dot (spaces show where they stand).
struct Fonts {
    std::uint16_t blocks = 0;  // DefineFont3 "Blocks", exported as "blocksLink"
    std::uint16_t bold = 0;    // DefineFont3 "Blocks", bold: 'A' a wider square
    std::uint16_t bars = 0;    // DefineFont2 "Bars" (a 1,024-unit em)
};

// Glyphs in DefineFont3 units, scaled down for DefineFont2.
void AddGlyphs(FTagDefineFont2& font, int unit, bool wide) {
    // Points are measured from the baseline, with up negative, in DefineFont3 units divided by
    // unit: the narrow square's 14,000 becomes 700 when unit is 20. The division is between
    // integers, so a new size should be a multiple of 20 to keep the two kinds of font alike.
    auto square = std::make_unique<FShape>();
    const int s = (wide ? 18000 : 14000) / unit;
    square->AddPath({{0, -s}, {s, -s}, {s, 0}, {0, 0}}, {6, 2, 2, 3});
    font.AddGlyph('A', std::move(square), (wide ? 1000 : 800) / unit, 0, 700, -700, 0);
    auto bar = std::make_unique<FShape>();
    // The bar runs from 20,000 above the baseline to 4,000 below it, which is 1,000 and 200 in a
    // 1,024-unit em. Against the fonts' ascent of 800 it stands out at the top, so a line's height
    // and the glyph's own height can be told apart in the picture.
    bar->AddPath({{2000 / unit, -20000 / unit},
                  {6000 / unit, -20000 / unit},
                  {6000 / unit, 4000 / unit},
                  {2000 / unit, 4000 / unit}},
                 {6, 2, 2, 3});
    // The last four numbers are the bar's box as left, right, top and bottom, in a 1,024-unit em
    // whatever unit is: 2,000 to 6,000 across gives 100 to 300, and -20,000 to 4,000 down gives
    // -1,000 to 200.
    font.AddGlyph('B', std::move(bar), 400 / unit, 100, 300, -1000, 200);
    auto dot = std::make_unique<FShape>();
    dot->AddPath({{0, -1000 / unit}, {1000 / unit, -1000 / unit}, {1000 / unit, 0}, {0, 0}}, {6, 2, 2, 3});
    font.AddGlyph(' ', std::move(dot), 300 / unit, 0, 50, -50, 0);
}

// Has to run before the fields are made, since they refer to the fonts by the ids returned here.
// The tags themselves belong to the movie.
Fonts AddFonts(FMovie& m) {
    Fonts f;
    auto* blocks = m.AddDefineFont2(L"Blocks", false, false, 800, 200, 100);
    AddGlyphs(*blocks, 1, false);
    f.blocks = blocks->id;
    // Shares its name with the font above and differs by the bold flag, so bold text in 'Blocks'
    // is found by name and flag together, and its wider 'A' shows which of the two was taken.
    auto* bold = m.AddDefineFont2(L"Blocks", true, false, 800, 200, 100);
    AddGlyphs(*bold, 1, true);
    f.bold = bold->id;
    // DefineFont2 keeps its glyphs, advances and metrics in units of a 1,024-unit em.
    auto* bars = m.AddDefineFont2(L"Bars", false, false, 0, 0, 0);
    // This makes it a tag of the older kind. The divisor 20 given to AddGlyphs below goes with it:
    // without that, the glyphs would come out 20 times too large for the em.
    bars->code = kTagDefineFont2;
    bars->ascent = 800;
    bars->descent = 200;
    bars->leading = 100;
    AddGlyphs(*bars, 20, false);
    f.bars = bars->id;
    FOutputStream exports;
    // The tag's body is a count followed by that many pairs of id and name, so a second export
    // needs this 1 raised as well as its own pair.
    exports.WriteU16(1);
    exports.WriteU16(f.blocks);
    exports.WriteString("blocksLink");
    m.Add(std::make_unique<testmovies::RawTag>(kTagExportAssets, exports.GetContent()));
    return f;
}

using Build = std::function<void(FMovie&, const Fonts&)>;

// A field placed at (x, y) pixels.
FTagDefineEditText* Field(FMovie& m, int depth, int x, int y, FRect bounds, std::uint16_t font, int height,
                          int options, const wchar_t* text, const char* name = "") {
    // Bounds and font height are in twips although x and y are in pixels: a height of 300 is 15
    // pixels, and bounds of 3600 by 1600 are 180 by 80 pixels.
    auto field = std::make_unique<FTagDefineEditText>(bounds, name, font, height, FColor(0, 0, 160), options);
    if (text) field->SetInitialText(text);
    // The movie owns the field from here on, and the pointer returned lets a scene call SetLayout
    // after the field is placed. That still counts, because TextStage turns the movie into bytes
    // only after the scene's build has run.
    auto* placed = m.AddDef(std::move(field));
    m.PlaceObject(placed->id, static_cast<std::uint16_t>(depth), x * 20, y * 20);
    return placed;
}

constexpr int kOutlines = 0x128;  // read-only, unselectable, in the embedded glyphs
// Wrapping needs both flags added here for a text to run over several lines; scenes that pass
// kOutlines without them show a single line.
constexpr int kWrapped = FTagDefineEditText::kOptWordWrap | FTagDefineEditText::kOptMultiline | kOutlines;

// A scene gives its content by build, by script, or by both. One made by script alone passes
// nullptr for build, and one made by tags alone can leave the script empty.
struct TextScene {
    const char* name;
    Build build;
    const char* script = "";
    const char* note = nullptr;  // "Ruffle differs: ...": drawn by ours only
    // Scenes that draw through bitmaps ask for wgpu-webgl instead. As members are filled in order,
    // they must also write out a nullptr note to reach this one.
    const char* renderer = "webgl";
};

// Puts the movie together in the order a player reads it: fonts, the fields that use them, the
// row's actions, then the end of the frame. An empty build is skipped, which leaves just the fonts
// for a script to draw on.
std::vector<std::uint8_t> TextStage(const Build& build, const scripttable::Row& row) {
    FMovie movie(row.version);
    const Fonts fonts = AddFonts(movie);
    if (build) build(movie, fonts);
    // Each block gets a DoAction tag of its own, in the row's order, and all stand before
    // ShowFrame so that they belong to the first frame.
    for (auto& block : scripttable::RowBlocks(row))
        movie.Add(std::make_unique<testmovies::RawTag>(kTagDoAction, std::move(block)));
    movie.ShowFrame();
    return testmovies::Bytes(movie, 200, 200);
}

// SetLayout's arguments are alignment (0 left, 1 right, 2 centre), left margin, right margin,
// indent and leading, the last four in twips.
const TextScene kTextScenes[] = {
    {"layout: margins, indent and leading",
     [](FMovie& m, const Fonts& f) {
         Field(m, 1, 10, 10, FRect(0, 0, 3600, 1600), f.blocks, 300,
               kWrapped | FTagDefineEditText::kOptBorder, L"AB BA AAB BAB AB BBA")
             ->SetLayout(0, 300, 200, 400, 160);
         // The same members on right-aligned text, with a right margin of 25 pixels much wider
         // than the left one of 5, so that mixing up the two would show.
         Field(m, 2, 10, 100, FRect(0, 0, 3600, 1400), f.blocks, 300,
               kWrapped | FTagDefineEditText::kOptBorder, L"AAB BA AB BAB")
             ->SetLayout(1, 100, 500, 600, 0);
     }},
    {"layout: HTML paragraphs and a hanging first line",
     [](FMovie& m, const Fonts& f) {
         // The layout is that of the plain text in the scene before, but the second paragraph
         // names its own alignment, which has to win over the layout's left.
         Field(m, 1, 10, 10, FRect(0, 0, 3600, 1600), f.blocks, 300,
               kWrapped | FTagDefineEditText::kOptBorder | FTagDefineEditText::kOptHTML,
               L"<p>AB BA AAB BAB AB BBA</p><p align='right'>AB BA</p>")
             ->SetLayout(0, 300, 200, 400, 160);
         // Indent and leading below zero: the first line starts left of the margin, lines overlap.
         Field(m, 2, 10, 100, FRect(0, 0, 3600, 1400), f.blocks, 300,
               kWrapped | FTagDefineEditText::kOptBorder, L"AAB BA AB BAB AB")
             ->SetLayout(0, 600, 0, static_cast<std::uint16_t>(-200), static_cast<std::uint16_t>(-60));
     }},
    {"layout: centred with margins, one line each",
     [](FMovie& m, const Fonts& f) {
         // The first field has no margins and serves as the plain case. By the third they are 40
         // and 20 pixels, which leaves 180 - 60 = 120 between them and moves the centre to the
         // right.
         for (int i = 0; i < 3; ++i)
             Field(m, i + 1, 10, 10 + i * 40, FRect(0, 0, 3600, 700), f.blocks, 400,
                   kOutlines | FTagDefineEditText::kOptBorder, L"ABBA")
                 ->SetLayout(2, i * 400, i * 200, i * 300, 0);
     }},
    {"layout: a scaled and turned field",
     [](FMovie& m, const Fonts& f) {
         // Made by hand because one definition is placed twice, each time with a matrix, while
         // Field places a new definition at a plain offset. Layout and text are set before AddDef,
         // since the local pointer is empty after the move.
         auto field = std::make_unique<FTagDefineEditText>(FRect(0, 0, 2400, 1000), "", f.blocks, 300,
                                                           FColor(0, 0, 160),
                                                           kWrapped | FTagDefineEditText::kOptBorder);
         field->SetLayout(0, 200, 0, 200, 100);
         field->SetInitialText(L"AB BA AAB BAB");
         const std::uint16_t id = m.AddDef(std::move(field))->id;
         FMatrix turned(1.5, 1.5, 600, 400);
         turned.Rotate(0.3);
         m.PlaceObject(id, 1, turned);
         // Stretched across only, so glyphs widen without growing taller. At twice its 120 pixels,
         // starting from 10, the field reaches 250 and runs off the right of the 200-pixel stage.
         m.PlaceObject(id, 2, FMatrix(2.0, 1.0, 200, 2600));
     }},
    {"a DefineFont2 font",
     [](FMovie& m, const Fonts& f) {
         Field(m, 1, 10, 10, FRect(0, 0, 3600, 1600), f.bars, 400, kWrapped, L"AB BA AAB BAB AB BBA");
         // At 40 pixels the bar of 'B' is 1,200 / 1,024 of the em, about 47 pixels, and so taller
         // than the field's 40: the picture also shows what becomes of the part that does not fit.
         Field(m, 2, 10, 110, FRect(0, 0, 3600, 800), f.bars, 800, kOutlines, L"BAB");
     }},
    {"fields made by a script in embedded fonts", nullptr,
     "createTextField('t', 10, 10, 10, 180, 70); t.embedFonts = true; t.multiline = t.wordWrap = true;\n"
     "var f = new TextFormat('Blocks', 20, 0x0000a0); f.leading = 4; t.setNewTextFormat(f);\n"
     "t.text = 'AB BA AAB BAB AB';\n"
     "createTextField('u', 11, 10, 90, 180, 40); u.embedFonts = true; u.border = true;\n"
     "u.setNewTextFormat(new TextFormat('Bars', 24, 0xa00000)); u.text = 'BAB AB';\n"
     "createTextField('v', 12, 10, 140, 180, 50); v.embedFonts = true; v.html = true;\n"
     "v.htmlText = \"<font face='Blocks' size='20' color='#008000'>AB <b>AB</b> BA</font>\";"},
    {"a field in a font named by its linkage", nullptr,
     "createTextField('t', 10, 10, 10, 180, 70); t.embedFonts = true;\n"
     "t.setNewTextFormat(new TextFormat('blocksLink', 24, 0x0000a0)); t.text = 'ABAB BA';"},
    // Ruffle draws its underlines brighter than the text's colour; Flash in the colour itself.
    {"underlines in embedded fonts", nullptr,
     "function line(n, y, font, size, color) { createTextField(n, y, 10, y, 180, size * 2);\n"
     "  var t = _root[n]; t.embedFonts = true; var f = new TextFormat(font, size, color); f.underline = true;\n"
     "  t.setNewTextFormat(f); t.text = 'AB BA'; }\n"
     "line('a', 5, 'Blocks', 12, 0x0000a0); line('b', 30, 'Blocks', 20, 0xa00000);\n"
     "line('c', 65, 'Blocks', 36, 0x008000); line('d', 140, 'Bars', 24, 0x000000);"},
    // (A scaled field's underline is left out: Ruffle keeps it one pixel thick, ours scales with
    // the field.)
    {"underlines in HTML text", nullptr,
     "createTextField('t', 10, 10, 10, 180, 60); t.embedFonts = t.html = t.multiline = true;\n"
     "t.htmlText = \"<font face='Blocks' size='16' color='#0000a0'><u>AB</u> BA <u><font size='28' "
     "color='#a00000'>AB</font></u></font><br><font face='Bars' size='20'><u>BAB</u></font>\";"},
    {"underlines in device fonts", nullptr,
     "function line(n, y, size, color) { createTextField(n, y, 10, y, 180, size * 2);\n"
     "  var f = new TextFormat('_sans', size, color); f.underline = true;\n"
     "  _root[n].setNewTextFormat(f); _root[n].text = 'Lined'; }\n"
     "line('a', 5, 12, 0x0000a0); line('b', 40, 20, 0xa00000); line('c', 90, 36, 0x008000);",
     "Ruffle differs: its one device face (Noto Sans) stands taller than Arial, lowering every line"},
    {"style sheets", nullptr,
     "var s = new TextField.StyleSheet();\n"
     "s.parseCSS('p {font-family: Blocks; font-size: 16px; color: #0000a0; display: block;} "
     ".red {color: #ff0000; font-size: 24px;} .b {font-weight: bold;} .i {font-style: italic;} "
     "q {display: inline; color: #008000;}');\n"
     "s.setStyle('.big', {fontSize: '30', color: '#a000a0'});\n"
     "createTextField('t', 10, 10, 10, 180, 180); t.embedFonts = true; t.multiline = t.wordWrap = true;\n"
     "t.html = true; t.styleSheet = s;\n"
     "t.htmlText = \"<p>AB <span class='red'>AB</span> <span class='b'>AA</span></p><p class='i'>BA AB</p>"
     "<p>A<q>BB</q>A <span class='big'>AB</span></p>\";"},
    {"text in a clip cached as a bitmap", nullptr,
     "var c = createEmptyMovieClip('c', 10); c.createTextField('t', 1, 10, 10, 180, 60);\n"
     "c.t.embedFonts = true; c.t.setNewTextFormat(new TextFormat('Blocks', 24, 0x00a000));\n"
     "c.t.text = 'ABAB BA'; c.cacheAsBitmap = true; c._x = 5; c._y = 3;\n"
     "var d = createEmptyMovieClip('d', 11); d.createTextField('t', 1, 0, 0, 100, 40); d._x = 20; d._y = "
     "100;\n"
     "d.t.embedFonts = true; d.t.background = true; d.t.backgroundColor = 0xffff80;\n"
     "d.t.setNewTextFormat(new TextFormat('Bars', 20, 0xa00000)); d.t.text = 'BAB'; d.cacheAsBitmap = true;\n"
     "d._rotation = 10;",
     nullptr, "wgpu-webgl"},
    // Device fonts: the installed stand-ins have Arial's and Times' measures.
    {"device fonts: lines placed and aligned", nullptr,
     "function field(n, y, size, align, text) { createTextField(n, y, 10, y, 180, size * 3);\n"
     "  var t = _root[n]; t.border = t.multiline = true; var f = new TextFormat('_sans', size, 0x000080);\n"
     "  f.align = align; t.setNewTextFormat(f); t.text = text; }\n"
     "field('a', 10, 14, 'left', 'Quick brown\\rfox'); field('b', 70, 20, 'center', 'Centred');\n"
     "field('c', 140, 16, 'right', 'Right');",
     "Ruffle differs: its one device face (Noto Sans) stands taller than Arial, lowering every line"},
    {"a text field drawn into a bitmap", nullptr,
     "createTextField('t', 10, 10, 10, 180, 40); t.embedFonts = true; t.border = true;\n"
     "t.setNewTextFormat(new TextFormat('Blocks', 24, 0x0000a0)); t.text = 'ABAB BA';\n"
     "var bd = new flash.display.BitmapData(190, 90, false, 0xffffcc); bd.draw(t);\n"
     "var m = new flash.geom.Matrix(); m.scale(1.5, 1.5); m.translate(10, 40); bd.draw(t, m);\n"
     "var d = createEmptyMovieClip('d', 20); d.attachBitmap(bd, 1); d._x = 5; d._y = 100;",
     nullptr, "wgpu-webgl"},
};

// The Qt application is set up once for the suite, before its first test, and is left alone if
// another suite in the same process has already made one.
class TextFrames : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "text_frames";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }
};

TEST_F(TextFrames, AgreeWithRuffle) {
    std::vector<stageframes::Scene> scenes;
    for (const TextScene& scene : kTextScenes) {
        // The last member is true for a scene with a note. Only that fact is passed on; the words
        // of the note stay in the table for the reader.
        stageframes::Scene s{scene.name, 8, scene.script, scene.renderer, scene.note != nullptr};
        // The lambda holds its own copy of build. Version and script come from the row it is
        // called with, so TextStage does not look at the table again.
        s.movie = [build = scene.build](const scripttable::Row& row) { return TextStage(build, row); };
        scenes.push_back(std::move(s));
    }
    stageframes::ExpectFramesAgree(scenes, "text");
}

}  // namespace
