// Filters, blend modes and cached pictures bounded per frame: an ordinary movie's filtered
// clips are all drawn, a hostile one's work stays bounded with one note; the displacement
// map the script side calls.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/swfplayer/display/BitmapData.h"
#include "platform/swfplayer/render/Filters.h"
#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/DisplayList.h"
#include "swf/Filters.h"
#include "swf/Placement.h"
#include "swf/Records.h"
#include "swf/Shape.h"

namespace {

using swf::FColor;
using swfplayer::Player;
using testmovies::Bytes;
using testmovies::Compare;
using testmovies::Difference;
using testmovies::Frame;
using testmovies::RawTag;
using testmovies::Rect;

using FiltersTest = ::testing::Test;

int Grey(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y));
}

std::size_t NotesWith(const Player& player, const std::string& part) {
    return static_cast<std::size_t>(
        std::count_if(player.Log().begin(), player.Log().end(),
                      [&](const auto& l) { return l.find(part) != std::string::npos; }));
}

// A 1280 x 720 stage of 24 white squares (60 pixels) with a black drop shadow 10 pixels
// to the right and down, blurred 8 pixels at quality 2, over a white background.
TEST_F(FiltersTest, AnOrdinaryMoviesFilteredClipsAreAllDrawn) {
    swf::FMovie m(8);
    m.Add(std::make_unique<RawTag>(9, std::vector<std::uint8_t>{255, 255, 255}));  // background
    const auto square = Rect(m, 1200, 1200, FColor(255, 255, 255))->id;
    for (int i = 0; i < 24; ++i) {
        auto* placed = m.PlaceObject(square, static_cast<std::uint16_t>(i + 1), (60 + (i % 8) * 150) * 20,
                                     (60 + (i / 8) * 200) * 20);
        placed->AddFilter(std::make_unique<swf::FFilterDropShadow>(
            FColor(0, 0, 0, 255), 8.f, 8.f, float(M_PI / 4), 14.f, 1.f, 2, false, false));
    }
    m.ShowFrame();
    Player player;
    player.LoadBytes(Bytes(m, 1280, 720));
    const QImage image = Frame(player, 1);
    for (int i = 0; i < 24; ++i) {
        const int x = 60 + (i % 8) * 150, y = 60 + (i / 8) * 200;
        EXPECT_GT(Grey(image, x + 30, y + 30), 240) << i;  // the square
        EXPECT_LT(Grey(image, x + 64, y + 64), 160) << i;  // its shadow past its corner
        EXPECT_GT(Grey(image, x - 20, y - 20), 240) << i;  // nothing up and left
    }
    EXPECT_EQ(NotesWith(player, "not drawn"), 0u);
}

// Thousands of clips with large blurs at a high quality: the frame's work stops at its
// bound, what is left is drawn plain, and the movie says so once. A filter whose picture
// would pass 2,880 pixels a side is left out, as Flash does, also said once.
TEST_F(FiltersTest, AHostileMoviesFilterWorkIsBoundedWithOneNote) {
    swf::FMovie m(8);
    m.Add(std::make_unique<RawTag>(9, std::vector<std::uint8_t>{255, 255, 255}));  // background
    const auto square = Rect(m, 2000, 2000, FColor(0, 0, 255))->id;
    for (int i = 0; i < 2000; ++i) {
        auto* placed =
            m.PlaceObject(square, static_cast<std::uint16_t>(i + 1), (i % 40) * 300, (i / 40) * 140);
        const float blur = i == 0 ? 255.f : 60.f;
        placed->AddFilter(std::make_unique<swf::FFilterBlur>(blur, blur, 15));
        placed->AddFilter(
            std::make_unique<swf::FFilterGlow>(FColor(255, 0, 0, 255), blur, blur, 255.f, 3, false, false));
    }
    m.ShowFrame();
    m.ShowFrame();
    Player player;
    player.LoadBytes(Bytes(m, 640, 480));
    const QImage first = Frame(player, 1);
    Frame(player, 1);
    EXPECT_EQ(NotesWith(player, "pixel passes"), 1u);
    EXPECT_EQ(NotesWith(player, "2880"), 1u);
    EXPECT_EQ(first.pixel(630, 430) & 0xffffff, 0x0000ffu);  // the last clips drawn plain
}

// A convolution matrix past what the format allows is refused with a note; the others of
// the list still apply.
TEST_F(FiltersTest, AnOversizedConvolutionIsRefused) {
    swf::FMovie m(8);
    auto* placed = m.PlaceObject(Rect(m, 400, 400, FColor(255, 0, 0))->id, 1, 200, 200);
    placed->AddFilter(std::make_unique<swf::FFilterConvolution>(40, 40, std::vector<float>(1600, 1.f), 1.f,
                                                                0.f, FColor(), true, false));
    placed->AddFilter(std::make_unique<swf::FFilterColorMatrix>(
        std::array<float, 20>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
    m.ShowFrame();
    Player player;
    player.LoadBytes(Bytes(m, 40, 40));
    const QImage image = Frame(player, 1);
    EXPECT_EQ(image.pixel(20, 20) & 0xffffff, 0x000000u);  // red taken out by the matrix
    EXPECT_EQ(NotesWith(player, "convolution filter of 40 x 40 refused"), 1u);
}

// Alpha inside a clip drawn as a group (layer): the group keeps its pixels as much as the
// object covers them where the object is drawn, and stays whole elsewhere; the object
// itself is not drawn.
TEST_F(FiltersTest, AlphaModeKeepsTheGroupAsMuchAsTheObjectCovers) {
    swf::FMovie m(8);
    m.Add(std::make_unique<RawTag>(9, std::vector<std::uint8_t>{255, 255, 255}));  // background
    const auto square = Rect(m, 1200, 1200, FColor(0, 0, 255))->id;
    const auto half = Rect(m, 1200, 1200, FColor(255, 0, 0, 128))->id;
    auto sprite = std::make_unique<swf::FSprite>();
    sprite->PlaceObject(square, 1, 0, 0);
    sprite->PlaceObject(half, 2, 600, 600)->SetBlendMode(11);
    sprite->ShowFrame();
    const auto group = m.AddDef(std::move(sprite))->id;
    m.PlaceObject(group, 1, 200, 200)->SetBlendMode(2);
    m.ShowFrame();
    Player player;
    player.LoadBytes(Bytes(m, 100, 100));
    const QImage image = Frame(player, 1);
    EXPECT_EQ(image.pixel(20, 20) & 0xffffff, 0x0000ffu);  // the group outside the object
    const QColor overlap = image.pixelColor(50, 50);       // half the blue over white
    EXPECT_NEAR(overlap.red(), 127, 3);
    EXPECT_NEAR(overlap.blue(), 255, 3);
    EXPECT_EQ(image.pixel(80, 80) & 0xffffff, 0xffffffu);  // the object outside the group: nothing
}

// What a movie with one 50 x 50 pixel badge (red square, blue disc) with the filter draws.
QImage Filtered(std::unique_ptr<swf::FFilter> filter) {
    swf::FMovie m(8);
    m.Add(std::make_unique<RawTag>(9, std::vector<std::uint8_t>{255, 255, 255}));  // background
    auto shape = std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, 1000, 1000));
    const int red = shape->AddSolidFill(FColor(220, 40, 40));
    const int blue = shape->AddSolidFill(FColor(40, 60, 220));
    shape->AddRectangle(0, 0, 1000, 1000, 0, static_cast<std::uint16_t>(red), 0);
    shape->AddEllipse(swf::FRect(250, 250, 750, 750), 0, static_cast<std::uint16_t>(blue), 0);
    shape->AddEnd();
    m.PlaceObject(m.AddDef(std::move(shape))->id, 1, 600, 600)->AddFilter(std::move(filter));
    m.ShowFrame();
    Player player;
    player.LoadBytes(Bytes(m, 100, 100));
    return Frame(player, 1);
}

// A black line one pixel wide on white, blurred: each pass is a box of the blur's width
// (half weight on its two end pixels when the width is even) whose sums are truncated, so
// a blur reaches as far and fades as Flash's does. Darkness from the line outwards, up to
// the first pixel left white.
TEST_F(FiltersTest, ABlurOfALineReachesAsFarAsTruncatedBoxes) {
    struct Case {
        float blur;
        int quality;
        std::vector<int> darkness;
    };
    const Case cases[] = {
        {4, 1, {63, 63, 31, 0}},
        {4, 2, {55, 47, 31, 15, 3, 0}},
        {4, 3, {45, 41, 30, 18, 8, 2, 0}},
        {5, 1, {51, 51, 51, 0}},
        {5, 2, {51, 40, 30, 20, 10, 0}},
        {5, 3, {38, 36, 30, 20, 12, 6, 2, 0}},
        {8, 1, {31, 31, 31, 31, 15, 0}},
        {8, 2, {29, 27, 23, 19, 15, 11, 7, 3, 0}},
        {8, 3, {22, 22, 20, 18, 14, 11, 8, 5, 3, 1, 0}},
    };
    swf::FMovie m(8);
    m.Add(std::make_unique<RawTag>(9, std::vector<std::uint8_t>{255, 255, 255}));  // background
    const auto line = Rect(m, 20, 800, FColor(0, 0, 0))->id;
    const int n = static_cast<int>(std::size(cases));
    for (int i = 0; i < n; ++i)
        m.PlaceObject(line, static_cast<std::uint16_t>(i + 1), (20 + 30 * i) * 20, 200)
            ->AddFilter(std::make_unique<swf::FFilterBlur>(cases[i].blur, cases[i].blur, cases[i].quality));
    m.ShowFrame();
    Player player;
    player.LoadBytes(Bytes(m, 20 + 30 * n, 60));
    const QImage image = Frame(player, 1);
    for (int i = 0; i < n; ++i) {
        const int x = 20 + 30 * i;
        std::vector<int> left, right;
        for (std::size_t d = 0; d < cases[i].darkness.size(); ++d) {
            left.push_back(255 - qRed(image.pixel(x - int(d), 30)));
            right.push_back(255 - qRed(image.pixel(x + int(d), 30)));
        }
        EXPECT_EQ(right, cases[i].darkness) << cases[i].blur << " at quality " << cases[i].quality;
        EXPECT_EQ(left, right) << cases[i].blur << " at quality " << cases[i].quality;
    }
}

// A grey square, opaque or at half alpha, with a knockout or inner effect beside the same
// square plain: knockout leaves nothing of the object (the background shows exactly where
// it was), an inner effect lies only inside it and leaves its middle, out of the effect's
// reach, as the plain square draws it.
TEST_F(FiltersTest, KnockoutAndInnerEffectsLeaveNoCopyOfTheObject) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<swf::FFilter>()> filter;
        bool objectStays;  // in the middle
        QPoint effect;     // from the square's corner: a pixel the effect colours
    };
    const FColor blue(0, 0, 255);
    const float angle = float(M_PI / 4);
    const Case cases[] = {
        {"knockout glow",
         [&] { return std::make_unique<swf::FFilterGlow>(blue, 8.f, 8.f, 1.f, 2, false, true); }, false,
         QPoint(-2, 20)},
        {"inner glow", [&] { return std::make_unique<swf::FFilterGlow>(blue, 8.f, 8.f, 1.f, 2, true, false); },
         true, QPoint(1, 20)},
        {"inner knockout glow",
         [&] { return std::make_unique<swf::FFilterGlow>(blue, 8.f, 8.f, 1.f, 2, true, true); }, false,
         QPoint(1, 20)},
        {"knockout shadow",
         [&] {
             return std::make_unique<swf::FFilterDropShadow>(FColor(0, 0, 0), 6.f, 6.f, angle, 5.f, 1.f, 1,
                                                             false, true);
         },
         false, QPoint(41, 41)},
        {"inner knockout shadow",
         [&] {
             return std::make_unique<swf::FFilterDropShadow>(FColor(0, 0, 0), 6.f, 6.f, angle, 5.f, 1.f, 1, true,
                                                             true);
         },
         false, QPoint(1, 1)},
        {"knockout bevel",
         [&] {
             return std::make_unique<swf::FFilterBevel>(FColor(0, 0, 0), FColor(255, 255, 255), 6.f, 6.f, angle,
                                                        4.f, 1.f, 1, false, true);
         },
         false, QPoint(-1, -1)},
    };
    for (const Case& c : cases)
        for (const int alpha : {256, 128}) {
            swf::FMovie m(8);
            m.Add(std::make_unique<RawTag>(9, std::vector<std::uint8_t>{255, 255, 255}));  // background
            const auto square = Rect(m, 800, 800, FColor(128, 128, 0))->id;
            for (int k = 0; k < 2; ++k) {
                auto* placed = m.PlaceObject(square, static_cast<std::uint16_t>(k + 1), (20 + 80 * k) * 20, 400);
                placed->colorTransform = swf::FAlphaTransform(256, 256, 256, alpha, 0, 0, 0, 0);
                placed->flags |= swf::FTagPlaceObject2::kHasColorTransform;
                if (k == 0) placed->AddFilter(c.filter());
            }
            m.ShowFrame();
            Player player;
            player.LoadBytes(Bytes(m, 160, 80));
            const QImage image = Frame(player, 1);
            const QRgb middle = image.pixel(40, 40), plain = image.pixel(120, 40);
            EXPECT_EQ(middle, c.objectStays ? plain : 0xffffffffu) << c.name << " at alpha " << alpha;
            EXPECT_NE(image.pixel(QPoint(20, 20) + c.effect), 0xffffffffu) << c.name << ": the effect shows";
        }
}

// Gradient glows and bevels whose ramps hold one colour a side draw what the plain glow and
// bevel draw (which agree with Ruffle's; Ruffle draws no gradient filters).
TEST_F(FiltersTest, GradientFiltersWithPlainRampsDrawAsThePlainFilters) {
    using Stops = std::vector<swf::FFilterGradient::Stop>;
    const FColor green(0, 200, 0), light(255, 255, 160), dark(0, 0, 128);
    const Stops glowRamp = {{FColor(0, 200, 0, 0), 0}, {green, 255}};
    // The bevel record's first colour lies on the side facing the light, as the ramp's start.
    const Stops bevelRamp = {
        {dark, 0}, {FColor(0, 0, 128, 0), 128}, {FColor(255, 255, 160, 0), 128}, {light, 255}};
    const float angle = float(M_PI / 4);
    struct Case {
        const char* name;
        std::function<std::unique_ptr<swf::FFilter>()> gradient, plain;
    };
    const Case cases[] = {
        {"outer glow",
         [&] {
             return std::make_unique<swf::FFilterGradient>(false, glowRamp, 10.f, 10.f, 0.f, 0.f, 2.f, 2,
                                                           false, false, false);
         },
         [&] { return std::make_unique<swf::FFilterGlow>(green, 10.f, 10.f, 2.f, 2, false, false); }},
        {"inner glow",
         [&] {
             return std::make_unique<swf::FFilterGradient>(false, glowRamp, 8.f, 8.f, 0.f, 0.f, 3.f, 1, true,
                                                           false, false);
         },
         [&] { return std::make_unique<swf::FFilterGlow>(green, 8.f, 8.f, 3.f, 1, true, false); }},
        {"knockout glow",
         [&] {
             return std::make_unique<swf::FFilterGradient>(false, glowRamp, 8.f, 8.f, 0.f, 0.f, 1.f, 3, false,
                                                           true, false);
         },
         [&] { return std::make_unique<swf::FFilterGlow>(green, 8.f, 8.f, 1.f, 3, false, true); }},
        {"inner bevel",
         [&] {
             return std::make_unique<swf::FFilterGradient>(true, bevelRamp, 6.f, 6.f, angle, 4.f, 1.f, 1,
                                                           true, false, false);
         },
         [&] {
             return std::make_unique<swf::FFilterBevel>(dark, light, 6.f, 6.f, angle, 4.f, 1.f, 1, true,
                                                        false);
         }},
        {"outer bevel",
         [&] {
             return std::make_unique<swf::FFilterGradient>(true, bevelRamp, 8.f, 8.f, angle, 6.f, 2.f, 2,
                                                           false, false, false);
         },
         [&] {
             return std::make_unique<swf::FFilterBevel>(dark, light, 8.f, 8.f, angle, 6.f, 2.f, 2, false,
                                                        false);
         }},
    };
    for (const Case& c : cases) {
        const QImage gradient = Filtered(c.gradient()), plain = Filtered(c.plain());
        const Difference d = Compare(gradient, plain);
        EXPECT_LE(d.mean, 1.0) << c.name;
        EXPECT_LE(d.worstBlock, 4.0) << c.name;
        EXPECT_GT(Compare(plain, Filtered(std::make_unique<swf::FFilterBlur>(0.f, 0.f, 1))).worstBlock, 20.0)
            << c.name << ": the filter shows";
    }
}

// Convolution on a row of red, green and clear pixels: the matrix weighs the neighbours,
// the divisor and bias follow, edges repeat the edge pixel when clamped and take the
// default colour when not; alpha kept when asked.
TEST(ConvolutionTest, MatrixDivisorBiasEdgesAndAlpha) {
    QImage row(3, 1, QImage::Format_ARGB32_Premultiplied);
    row.setPixel(0, 0, 0xffff0000);
    row.setPixel(1, 0, 0xff00ff00);
    row.setPixel(2, 0, 0x00000000);
    struct Case {
        const char* name;
        int columns;
        std::vector<float> kernel;
        float divisor, bias;
        bool clamp, preserveAlpha;
        QRgb first, second;  // premultiplied
    };
    const Case cases[] = {
        {"scaled and biased", 1, {0.5f}, 1, 10, true, true, qRgba(138, 10, 10, 255), qRgba(10, 138, 10, 255)},
        {"divided", 1, {2}, 4, 0, true, true, qRgba(128, 0, 0, 255), qRgba(0, 128, 0, 255)},
        {"the left neighbour, clamped", 3, {1, 0, 0}, 1, 0, true, true, 0xffff0000, 0xffff0000},
        {"the left neighbour, default colour", 3, {1, 0, 0}, 1, 0, false, true, 0xff0000ff, 0xffff0000},
        {"alpha convolved too", 3, {0, 0, 1}, 1, 0, true, false, 0xff00ff00, 0x00000000},
    };
    for (const Case& c : cases) {
        swfplayer::Filter f;
        f.kind = swfplayer::FilterKind::Convolution;
        f.matrixX = c.columns;
        f.matrixY = 1;
        f.kernel = c.kernel;
        f.divisor = c.divisor;
        f.bias = c.bias;
        f.clamp = c.clamp;
        f.preserveAlpha = c.preserveAlpha;
        f.defaultColor = QColor(0, 0, 255);
        QImage out = row;
        swfplayer::ApplyFilter(out, f, 1);
        EXPECT_EQ(out.pixel(0, 0), c.first) << c.name;
        EXPECT_EQ(out.pixel(1, 0), c.second) << c.name;
    }
}

// A 4 x 1 picture of red, green, blue and white read through a map over its last three
// pixels whose red channel asks for the pixel one to the right.
TEST(DisplacementMapTest, ModesReadOutsideThePictureAsTheySay) {
    QImage source(4, 1, QImage::Format_ARGB32_Premultiplied);
    const QRgb colours[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
    for (int x = 0; x < 4; ++x) source.setPixel(x, 0, colours[x]);
    auto map = std::make_shared<swfplayer::BitmapData>(3, 1, false, 0xFFC08080u);
    // red 192: (192 - 128) * 4 / 256 = one pixel right
    using Outside = swfplayer::Filter::Outside;
    struct Case {
        Outside mode;
        QRgb last;  // what lands on the last pixel the map covers
    };
    const Case cases[] = {
        {Outside::Wrap, 0xffff0000},
        {Outside::Clamp, 0xffffffff},
        {Outside::Ignore, 0xffffffff},
        {Outside::Color, 0x80000080},  // premultiplied
    };
    for (const Case& c : cases) {
        swfplayer::Filter d;
        d.kind = swfplayer::FilterKind::DisplacementMap;
        d.map = map;
        d.componentX = 1;
        d.scaleX = 4;
        d.outside = c.mode;
        d.color = QColor(0, 0, 255, 128);
        // The map covers pixels 1 to 3: placed there, or the object's picture starts there.
        d.mapPoint = QPoint(1, 0);
        const QImage out = swfplayer::ApplyDisplacementMap(source, d);
        d.mapPoint = QPoint(0, 0);
        EXPECT_EQ(swfplayer::ApplyDisplacementMap(source, d, QPoint(1, 0)), out) << int(c.mode);
        EXPECT_EQ(out.pixel(0, 0), colours[0]) << int(c.mode);  // outside the map: unmoved
        EXPECT_EQ(out.pixel(1, 0), colours[2]) << int(c.mode);
        EXPECT_EQ(out.pixel(2, 0), colours[3]) << int(c.mode);
        EXPECT_EQ(out.pixel(3, 0), c.last) << int(c.mode);
    }
}

}  // namespace
