// What the edges of a frame's drawing come to, pixel by pixel: gradient bands (ratios
// shared or going back, linear light, turned boxes), line widths under each scale mode,
// the non-zero fill rule, the glow of a child in a cached clip, the stage under pictures
// that cover it or fall short of it.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <string>
#include <vector>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/ShapeRecords.h"
#include "platform/swfplayer/tests/ShowMovies.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/Bitmaps.h"
#include "swf/DisplayList.h"
#include "swf/Movie.h"
#include "swf/Shape.h"
#include "swf/Styles.h"
#include "tools/asc/Compiler.h"

namespace {

using swfplayer::Player;

QImage ScriptFrame(const std::string& source) {
    asc::Options options;
    options.version = 8;
    Player player;
    player.LoadBytes(asc::OneFrameMovie({asc::CompileActions(source, options)}, 8));
    return testmovies::Frame(player, 1);
}

::testing::AssertionResult Near(QRgb got, QRgb want, int tolerance = 14) {
    if (std::abs(qRed(got) - qRed(want)) <= tolerance && std::abs(qGreen(got) - qGreen(want)) <= tolerance &&
        std::abs(qBlue(got) - qBlue(want)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << QColor(got).name().toStdString() << ", want " << QColor(want).name().toStdString();
}

// A pixel of the frame a script draws: the script is a table's common part and the row's own.
struct PixelRow {
    const char* name;
    const char* script;
    QPoint at;
    QRgb want;
};

void ExpectPixels(const std::string& common, const std::vector<PixelRow>& rows, int tolerance) {
    for (const PixelRow& row : rows)
        EXPECT_TRUE(Near(ScriptFrame(common + row.script).pixel(row.at), row.want, tolerance)) << row.name;
}

// A 100 x 20 pixel band filled by beginGradientFill with a box of the band; the pixels
// of the row through its middle (or of the column, for a turned box) read at places.
TEST(FrameEdgesTest, GradientBandsFollowTheirStops) {
    struct Case {
        const char* name;
        const char* stops;     // colours, alphas, ratios
        const char* rotation;  // the box's
        const char* more;      // spread and interpolation
        QPoint at;
        QRgb want;
    } cases[] = {
        {"a shared ratio leaves the band before it to the earlier colour",
         "[0xff0000, 0xff0000, 0x0000ff, 0x0000ff], [100, 100, 100, 100], [0, 128, 128, 255]",
         "0",
         "",
         {45, 10},
         0xff0000},
        {"past a shared ratio the later colour",
         "[0xff0000, 0xff0000, 0x0000ff, 0x0000ff], [100, 100, 100, 100], [0, 128, 128, 255]",
         "0",
         "",
         {55, 10},
         0x0000ff},
        {"a ratio going back counts as the one before",
         "[0xff0000, 0x00ff00, 0x0000ff], [100, 100, 100], [0, 255, 128]",
         "0",
         "",
         {50, 10},
         0x808000},
        {"colours mixed in the display's values",
         "[0xff0000, 0x0000ff], [100, 100], [0, 255]",
         "0",
         "",
         {50, 10},
         0x800080},
        {"colours mixed in linear light",
         "[0xff0000, 0x0000ff], [100, 100], [0, 255]",
         "0",
         ", 'pad', 'linearRGB'",
         {50, 10},
         0xbc00bc},
        {"a box turned a quarter runs down its height: top",
         "[0xff0000, 0x0000ff], [100, 100], [0, 255]",
         "Math.PI / 2",
         "",
         {50, 1},
         0xf0000f},
        {"a box turned a quarter runs down its height: bottom",
         "[0xff0000, 0x0000ff], [100, 100], [0, 255]",
         "Math.PI / 2",
         "",
         {50, 18},
         0x0f00f0},
    };
    for (const Case& c : cases) {
        const QImage frame =
            ScriptFrame(std::string("var box = {matrixType: 'box', x: 0, y: 0, w: 100, h: 20, r: ") +
                        c.rotation + "};\nbeginGradientFill('linear', " + c.stops + ", box" + c.more +
                        ");\nmoveTo(0, 0); lineTo(100, 0); lineTo(100, 20); lineTo(0, 20); endFill();");
        EXPECT_TRUE(Near(frame.pixel(c.at), c.want)) << c.name;
    }
}

// A shape's gradient fill as Flash draws it where its stops are odd: none at all fills
// black; of three sharing the ramp's last ratio the second pads past the gradient's end.
TEST(FrameEdgesTest, ShapeGradientsWithOddStops) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint8_t, swf::FColor>> stops;
        QPoint at;
        QRgb want;
    } cases[] = {
        {"no stops", {}, {50, 50}, 0x000000},
        {"shared last ratio: before it",
         {{254, swf::FColor(255, 0, 0)}, {0, swf::FColor(0, 0, 255)}, {0, swf::FColor(0, 255, 0)}},
         {20, 50},
         0xff0000},
        {"shared last ratio: past the end",
         {{254, swf::FColor(255, 0, 0)}, {0, swf::FColor(0, 0, 255)}, {0, swf::FColor(0, 255, 0)}},
         {80, 50},
         0x0000ff},
    };
    for (const Case& c : cases) {
        testmovies::GradientSpec gradient;
        // The ramp (32768 twips wide) shrunk to 50 pixels centred at x = 25.
        gradient.matrix = swf::FMatrix(1000.0 / 32768, 1000.0 / 32768, 500, 1000);
        gradient.stops = c.stops;
        swf::FMovie m(7);
        m.Add(std::make_unique<testmovies::RawTag>(
            83, testmovies::DefineShape4(1, swf::FRect(0, 0, 2000, 2000),
                                         {{swf::FColor(255, 255, 255), gradient}}, {},
                                         {{{{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}}, 1}})));
        m.PlaceObject(1, 1, 0, 0);
        Player player;
        player.LoadBytes(testmovies::Bytes(m, 100, 100));
        EXPECT_TRUE(Near(testmovies::Frame(player, 1).pixel(c.at), c.want)) << c.name;
    }
}

// A field's background and border as Flash draws them: on whole pixels (a half rounded
// up), the background filling the box alone, a border over its outer pixels and one past
// the right and bottom; coloured by the root's transform but never see-through.
TEST(FrameEdgesTest, FieldBoxesFallOnWholePixels) {
    ExpectPixels(
        "createTextField('t', 1, 10, 10, 20, 10); t.background = true; t.backgroundColor = 0xff0000;\n",
        {
            {"background: last column", "", {29, 15}, 0xff0000},
            {"background: past the box", "", {30, 15}, 0xffffff},
            {"background: past the bottom", "", {15, 20}, 0xffffff},
            {"border: one past the right", "t.border = true;", {30, 15}, 0x000000},
            {"border: the first column", "t.border = true;", {10, 15}, 0x000000},
            {"border: inside it the background", "t.border = true;", {11, 15}, 0xff0000},
            {"down 0.4: the same rows", "t._y += 0.4;", {15, 10}, 0xff0000},
            {"down 0.5: a row lower", "t._y += 0.5;", {15, 10}, 0xffffff},
            {"down 0.5: its last row", "t._y += 0.5;", {15, 20}, 0xff0000},
            {"the root's colour, opaque",
             "new Color(_root).setTransform({bb: 255, aa: 50});",
             {15, 15},
             0xff00ff},
        },
        3);
}

// What scripts draw, as Flash keeps it: a duplicate goes on with its source's open fill,
// a gradient with no matrix object fills nothing, faint colours added in a layer sum.
TEST(FrameEdgesTest, DrawingStateAndAddedLayers) {
    constexpr const char* kBox =
        "function box(c, rgb, alpha) { c.beginFill(rgb, alpha); c.moveTo(0, 0); "
        "c.lineTo(0, 50); c.lineTo(50, 50); c.lineTo(50, 0); c.lineTo(0, 0); c.endFill(); }\n";
    ExpectPixels(
        std::string(kBox) +
            "var s = createEmptyMovieClip('s', 1); s.beginFill(0xff0000); s.moveTo(0, 0); "
            "s.lineTo(0, 50); s.lineTo(50, 50);\nvar d = s.duplicateMovieClip('d', 2); "
            "d._x = 50; d.lineTo(50, 0); d.lineTo(0, 0); d.endFill();\n",
        {
            {"the source's triangle", "", {40, 10}, 0xffffff},
            {"the duplicate closes the square", "", {90, 10}, 0xff0000},
            {"a gradient without a matrix",
             "var g = createEmptyMovieClip('g', 5); g.beginGradientFill('linear', [0xff00], [100], [0]); "
             "g.moveTo(0, 60); "
             "g.lineTo(50, 60); g.lineTo(50, 90); g.lineTo(0, 90); g.endFill();",
             {20, 75},
             0xffffff},
            {"added in a layer: the sum",
             "box(createEmptyMovieClip('k', 6), 0, 100); var L = createEmptyMovieClip('L', 7); "
             "L.blendMode = 'layer'; box(L.createEmptyMovieClip('a', 1), 0x00ff00, 20); var b = "
             "L.createEmptyMovieClip('b', 2); box(b, 0x00ff00, 20); b.blendMode = 'add';",
             {25, 25},
             0x006600},
        },
        4);
}

// Edges Flash's recordings show to the pixel: the focus rectangle round a turned clip (its
// horizontal edges cover a row in fifteenths), a picture's clear pixels under a colour
// transform that adds alpha (they stay clear), a colour matrix that makes a turned clip's
// clear pixels opaque (its picture reaches one pixel past the bounds' right and bottom).
TEST(FrameEdgesTest, TurnedAndClearEdges) {
    constexpr const char* kBox =
        "function box(c, rgb, side) { c.beginFill(rgb); c.moveTo(0, 0); c.lineTo(0, side); "
        "c.lineTo(side, side); c.lineTo(side, 0); c.lineTo(0, 0); c.endFill(); }\n";
    constexpr const char* kFocused =
        "var a = createEmptyMovieClip('a', 1); box(a, 0xff, 30); a.focusEnabled = true; a._x = 50; a._y = "
        "10; "
        "a._rotation = 45; Selection.setFocus(a);";
    constexpr const char* kPicture =
        "var b = new flash.display.BitmapData(20, 10, true, 0); b.fillRect(new flash.geom.Rectangle(0, 0, "
        "10, "
        "10), 0xffff0000); var m = createEmptyMovieClip('m', 1); m.attachBitmap(b, 1); "
        "m.transform.colorTransform = new flash.geom.ColorTransform(1, 1, 1, 1, 0, 0, 0, 80);";
    constexpr const char* kMatrix =
        "var a = createEmptyMovieClip('a', 1); box(a, 0xff, 30); a._x = 60; a._y = 40; a.filters = [new "
        "flash.filters.ColorMatrixFilter([0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255])]; "
        "a._rotation = 120;";
    ExpectPixels(kBox,
                 {
                     {"focus: the bottom row, 0.4 of it", kFocused, {35, 52}, 0xffff99},
                     {"focus: the band's top row, 0.6 of it", kFocused, {35, 49}, 0xffff66},
                     {"picture: an opaque pixel", kPicture, {5, 5}, 0xff0000},
                     {"picture: a clear pixel stays clear", kPicture, {15, 5}, 0xffffff},
                     {"colour matrix: the column past the bounds' right end", kMatrix, {60, 45}, 0xff0000},
                     {"colour matrix: then the stage", kMatrix, {61, 45}, 0xffffff},
                     {"colour matrix: the row past the bounds' bottom", kMatrix, {40, 66}, 0xff0000},
                     {"colour matrix: then the stage below", kMatrix, {40, 67}, 0xffffff},
                 },
                 3);
}

// A horizontal line in a scaled clip: how many pixels thick it is down one column.
TEST(FrameEdgesTest, LineWidthsFollowTheirScaleMode) {
    struct Case {
        int thickness;
        const char* mode;
        int xscale, yscale;
        double pixels;
    } cases[] = {
        {2, "normal", 100, 100, 2},     {2, "normal", 300, 300, 6},   {2, "none", 300, 300, 2},
        {2, "vertical", 300, 100, 2},   {2, "vertical", 100, 300, 6}, {2, "horizontal", 300, 100, 6},
        {2, "horizontal", 100, 300, 2}, {0, "normal", 400, 400, 1},   {0, "none", 400, 400, 1},
    };
    for (const Case& c : cases) {
        const std::string source =
            "var c = createEmptyMovieClip('c', 1); c._x = 10; c._y = 10; c._xscale = " +
            std::to_string(c.xscale) + "; c._yscale = " + std::to_string(c.yscale) + ";\nc.lineStyle(" +
            std::to_string(c.thickness) + ", 0x000000, 100, false, '" + c.mode +
            "', 'none');\nc.moveTo(0, 5); c.lineTo(20, 5);";
        const QImage frame = ScriptFrame(source);
        double covered = 0;
        for (int y = 0; y < frame.height(); ++y) covered += (255 - qGray(frame.pixel(15, y))) / 255.0;
        EXPECT_NEAR(covered, c.pixels, 0.35)
            << c.thickness << " " << c.mode << " " << c.xscale << "x" << c.yscale;
    }
}

// Two overlapping squares (50 pixels, the second 25 pixels down and right) drawn the same
// way round in one black fill: the overlap is filled under the non-zero rule only.
TEST(FrameEdgesTest, NonZeroShapesFillWhereContoursOverlap) {
    for (const bool winding : {false, true}) {
        swf::FMovie m(8);
        const testmovies::PolygonSpec first{{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 1},
            second{{{500, 500}, {1500, 500}, {1500, 1500}, {500, 1500}}, 1};
        m.Add(std::make_unique<testmovies::RawTag>(
            83, testmovies::DefineShape4(1, swf::FRect(0, 0, 1500, 1500), {{swf::FColor(0, 0, 0)}}, {},
                                         {first, second}, winding)));
        m.PlaceObject(1, 1, 200, 200);
        Player player;
        player.LoadBytes(testmovies::Bytes(m, 100, 100));
        const QImage frame = testmovies::Frame(player, 1);
        EXPECT_LT(qGray(frame.pixel(15, 15)), 40) << winding;  // one square only
        EXPECT_LT(qGray(frame.pixel(80, 80)), 40) << winding;
        const int overlap = qGray(frame.pixel(50, 50));
        if (winding)
            EXPECT_LT(overlap, 40);
        else
            EXPECT_GT(overlap, 215);
    }
}

// A clip's child with a glow: the glow shows round the child whether the clip is cached
// or not.
TEST(FrameEdgesTest, AChildsGlowShowsInACachedClip) {
    for (const char* cached : {"false", "true"}) {
        const QImage frame = ScriptFrame(
            "var c = createEmptyMovieClip('c', 1); var k = c.createEmptyMovieClip('k', 1);\n"
            "k.beginFill(0xff0000); k.moveTo(40, 40); k.lineTo(60, 40); k.lineTo(60, 60); k.lineTo(40, 60); "
            "k.endFill();\nk.filters = [new flash.filters.GlowFilter(0x00ff00, 1, 8, 8, 4, 1)];\n"
            "c.cacheAsBitmap = " +
            std::string(cached) + ";");
        for (const QPoint at :
             {QPoint(37, 50), QPoint(62, 50), QPoint(50, 37), QPoint(50, 62)}) {  // 2.5 pixels out
            const QRgb p = frame.pixel(at);
            EXPECT_GT(qGreen(p), 200) << cached << " " << at.x() << "," << at.y();
            EXPECT_LT(qRed(p), 100) << cached << " " << at.x() << "," << at.y();
        }
    }
}

}  // namespace

namespace {

// Pictures covering the stage edge to edge, over an empty clip, as a show's slides lie, and
// a picture whose scale leaves it a hair short of the stage's right edge: whatever the view
// held before never shows, the stage's background filling what a picture leaves even
// partly bare.
TEST(FrameEdgesTest, TheStageUnderPicturesShowsOnlyWhereTheyFallShort) {
    auto agree = [](Player& player) {
        const QImage overMagenta = testmovies::Frame(player);
        QImage overWhite(overMagenta.size(), QImage::Format_RGB32);
        overWhite.fill(Qt::white);
        player.Render(overWhite);
        return overMagenta == overWhite;
    };
    testmovies::ShowLayout layout;
    layout.width = 320;
    layout.height = 180;
    layout.displayFrames = 1;
    const auto show =
        testmovies::SlideShow({testmovies::SampleJpeg("sunset"), testmovies::SampleJpeg("plasma")}, layout);
    Player player;
    player.LoadBytes(show.movie);
    player.Step();
    player.GotoFrame(show.midTransitionFrames.at(0), false);
    EXPECT_TRUE(agree(player)) << "the fade";
    player.GotoFrame(show.slideFrames.at(1), false);
    EXPECT_TRUE(agree(player)) << "a slide";

    swf::FMovie m(8);
    m.Add(std::make_unique<testmovies::RawTag>(9, std::vector<std::uint8_t>{0, 0, 255}));  // background
    const auto jpeg = testmovies::SampleJpeg("circle");
    auto* bits = m.AddDefineBitsJPEG2(jpeg.data(), jpeg.size());
    auto shape = std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, 64 * 20, 48 * 20));
    // The least step of the matrix's scale below 4: the picture ends 1/4096 pixel short.
    const int fill = shape->AddFillStyle(
        std::make_unique<swf::FFillStyleBitmap>(bits->id, swf::FMatrix(4.0 - 1.0 / 65536, 4.0, 0, 0), true));
    shape->AddRectangle(0, 0, 64 * 20, 48 * 20, 0, static_cast<std::uint16_t>(fill), 0);
    auto empty = std::make_unique<swf::FSprite>();
    empty->ShowFrame();
    m.PlaceObject(m.AddDef(std::move(empty))->id, 1, 0, 0);
    m.PlaceObject(m.AddDef(std::move(shape))->id, 2, 0, 0);
    m.ShowFrame();
    Player short_;
    short_.LoadBytes(testmovies::Bytes(m, 64, 48));
    short_.Step();
    EXPECT_TRUE(agree(short_)) << "a picture a hair short";
}

}  // namespace
