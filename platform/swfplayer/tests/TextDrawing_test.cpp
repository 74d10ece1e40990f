// Where a field's text lands: the 2-pixel gutter, margins, the first line's indent (below
// zero too) and leading, alignment against the right margin; which embedded font a field
// finds by name; a bordered field in a cached clip or drawn into a bitmap keeps its
// border's outer pixels.

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/Font.h"
#include "swf/Movie.h"
#include "swf/OutputStream.h"
#include "swf/Shape.h"
#include "swf/TagCodes.h"
#include "swf/Text.h"
#include "tools/asc/Compiler.h"

namespace {

using namespace swf;

// 'A' a square filling the em, its advance the em; ascent the em, no descent: at 20 pixels
// a line is 20 pixels high and its square's top is the line's top.
FTagDefineFont2* SquareFont(FMovie& m, const wchar_t* name, bool bold = false) {
    auto* font = m.AddDefineFont2(name, bold, false, 1024, 0, 0);
    auto square = std::make_unique<FShape>();
    square->AddPath({{0, -20480}, {20480, -20480}, {20480, 0}, {0, 0}}, {6, 2, 2, 3});
    font->AddGlyph('A', std::move(square), 1024, 0, 1024, -1024, 0);
    return font;
}

void AddScript(FMovie& m, const std::string& source) {
    asc::Options options;
    options.version = 8;
    m.Add(std::make_unique<testmovies::RawTag>(kTagDoAction, asc::CompileActions(source, options)));
}

QImage Draw(FMovie& m, int width, int height) {
    m.ShowFrame();
    swfplayer::Player player;
    player.LoadBytes(testmovies::Bytes(m, width, height));
    return testmovies::Frame(player, 1);
}

bool Ink(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

// The box of the dark pixels within a band of rows.
QRect InkIn(const QImage& image, int top, int bottom) {
    QRect box;
    for (int y = top; y < bottom && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Ink(image, x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

struct LayoutCase {
    const char* name;
    int align, left, right, indent, leading;  // pixels
    QPoint first, second;                     // top left of each line's ink
};

// A field 80 x 80 pixels at the stage's corner holding "AA AA", which wraps after its first
// word when the margins leave too little room.
TEST(TextDrawing, LinesStandWhereMarginsIndentAndLeadingPutThem) {
    const LayoutCase cases[] = {
        {"the gutter alone", 0, 0, 0, 0, 0, {2, 2}, {2, 22}},
        {"a left margin", 0, 20, 0, 0, 0, {22, 2}, {22, 22}},
        {"an indent on the first line only", 0, 20, 0, 10, 0, {32, 2}, {22, 22}},
        {"an indent below zero hangs the first line", 0, 20, 0, -10, 0, {12, 2}, {22, 22}},
        {"leading between the lines", 0, 0, 0, 0, 6, {2, 2}, {2, 28}},
        {"right-aligned against the right margin", 1, 0, 20, 0, 0, {18, 2}, {18, 22}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        FMovie m(8);
        auto* font = SquareFont(m, L"Squares");
        const int options = FTagDefineEditText::kOptWordWrap | FTagDefineEditText::kOptMultiline | 0x128;
        auto field = std::make_unique<FTagDefineEditText>(FRect(0, 0, 1600, 1600), "", font->id, 400,
                                                          FColor(0, 0, 0), options);
        field->SetLayout(static_cast<std::uint8_t>(c.align), static_cast<std::uint16_t>(c.left * 20),
                         static_cast<std::uint16_t>(c.right * 20), static_cast<std::uint16_t>(c.indent * 20),
                         static_cast<std::uint16_t>(c.leading * 20));
        // Wide enough for one word a line only: 40 pixels of squares and a space of none.
        field->SetInitialText(L"AA AA");
        m.PlaceObject(m.AddDef(std::move(field))->id, 1, 0, 0);
        const QImage frame = Draw(m, 100, 80);
        const QRect first = InkIn(frame, 0, c.second.y()), second = InkIn(frame, c.second.y(), 80);
        EXPECT_EQ(first.topLeft(), c.first);
        EXPECT_EQ(second.topLeft(), c.second);
        EXPECT_EQ(first.size(), QSize(40, 20));
    }
}

struct FontCase {
    const char* name;
    const wchar_t* fontName;
    const char* script;  // the field t, made by the script
    bool drawn;
};

// A field made by a script in an embedded font named by its name or its linkage name.
TEST(TextDrawing, AFieldFindsItsEmbeddedFont) {
    const FontCase cases[] = {
        {"by name", L"Squares", "var f = new TextFormat('Squares', 20);", true},
        {"by a name beyond ASCII", L"Quadr\u00e4te", "var f = new TextFormat('Quadr\u00e4te', 20);", true},
        {"by its linkage name", L"Squares", "var f = new TextFormat('squaresLink', 20);", true},
        {"italic where only the plain face is embedded", L"Squares",
         "var f = new TextFormat('Squares', 20); f.italic = true;", true},
        {"by a name no font has", L"Squares", "var f = new TextFormat('Circles', 20);", false},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.name);
        FMovie m(8);
        auto* font = SquareFont(m, c.fontName);
        FOutputStream exports;
        exports.WriteU16(1);
        exports.WriteU16(font->id);
        exports.WriteString("squaresLink");
        m.Add(std::make_unique<testmovies::RawTag>(kTagExportAssets, exports.GetContent()));
        AddScript(m, std::string("createTextField('t', 1, 0, 0, 100, 30); t.embedFonts = true;\n") +
                         c.script + "\nt.setNewTextFormat(f); t.text = 'A';");
        const QImage frame = Draw(m, 100, 30);
        EXPECT_EQ(InkIn(frame, 0, 30).isEmpty(), !c.drawn);
        if (c.drawn) EXPECT_EQ(InkIn(frame, 0, 30), QRect(2, 2, 20, 20));
    }
}

// A placed field finds its own font by the name the movie's text encoding gives it: before
// version 6 that is not UTF-8.
TEST(TextDrawing, APlacedFieldFindsItsOwnFontInAnOlderMovie) {
    FMovie m(5);
    auto* font = SquareFont(m, L"Quadr\u00e4te");
    auto field = std::make_unique<FTagDefineEditText>(FRect(0, 0, 2000, 600), "", font->id, 400,
                                                      FColor(0, 0, 0), 0x128);
    field->SetInitialText(L"A");
    m.PlaceObject(m.AddDef(std::move(field))->id, 1, 0, 0);
    EXPECT_EQ(InkIn(Draw(m, 100, 30), 0, 30), QRect(2, 2, 20, 20));
}

// An underline is a one-pixel line in the text's colour half the face's descent below the
// baseline, on a whole pixel, unbroken where it crosses a glyph that reaches below it.
TEST(TextDrawing, AnUnderlineLiesHalfTheDescentBelowTheBaseline) {
    FMovie m(8);
    // The em above the baseline, a quarter of it below: at 20 pixels, 5 pixels of descent.
    auto* font = m.AddDefineFont2(L"Under", false, false, 1024, 256, 0);
    auto square = std::make_unique<FShape>();
    square->AddPath({{0, -20480}, {20480, -20480}, {20480, 0}, {0, 0}}, {6, 2, 2, 3});
    font->AddGlyph('A', std::move(square), 1024, 0, 1024, -1024, 0);
    auto bar = std::make_unique<FShape>();  // from mid-height to the bottom of the descent
    bar->AddPath({{4096, -10240}, {8192, -10240}, {8192, 5120}, {4096, 5120}}, {6, 2, 2, 3});
    font->AddGlyph('B', std::move(bar), 1024, 200, 400, -500, 250);
    AddScript(m, "createTextField('t', 1, 0, 0, 100, 40); t.embedFonts = true;\n"
                 "var f = new TextFormat('Under', 20, 0x0000c0); f.underline = true;\n"
                 "t.setNewTextFormat(f); t.text = 'AB';");
    const QImage frame = Draw(m, 100, 40);
    // The baseline at 22 (the gutter and the ascent): the line on row 24.
    const QRgb line = qRgb(0, 0, 0xc0), paper = qRgb(255, 255, 255);
    for (int x : {3, 10, 27, 38}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(frame.pixel(x, 24), line);
    }
    EXPECT_EQ(frame.pixel(10, 22), paper);
    EXPECT_EQ(frame.pixel(10, 23), paper);
    EXPECT_EQ(frame.pixel(10, 25), paper);
    EXPECT_EQ(frame.pixel(45, 24), paper) << "past the text";
}

// The border's right and bottom lines lie just past the field's bounds, as the field draws them
// on the stage; a cached clip and a bitmap drawn from the field keep them.
TEST(TextDrawing, ABorderKeepsItsOuterPixelsCachedAndDrawn) {
    const char* field =
        "function bordered(c) { c.createTextField('t', 1, 0, 0, 50, 20); c.t.border = true;\n"
        "  c.t.borderColor = 0x000000; return c.t; }\n";
    const std::string scripts[] = {
        "var c = createEmptyMovieClip('c', 1); c._x = c._y = 10; bordered(c);",
        "var c = createEmptyMovieClip('c', 1); c._x = c._y = 10; bordered(c); c.cacheAsBitmap = true;",
        "var t = bordered(createEmptyMovieClip('c', 1));\n"
        "var bd = new flash.display.BitmapData(60, 30, false, 0xffffff); bd.draw(t); t._visible = false;\n"
        "var d = createEmptyMovieClip('d', 2); d.attachBitmap(bd, 1); d._x = d._y = 10;",
    };
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        FMovie m(8);
        AddScript(m, field + script);
        const QImage frame = Draw(m, 100, 50);
        EXPECT_EQ(InkIn(frame, 0, 50), QRect(10, 10, 51, 21));
    }
}

}  // namespace
