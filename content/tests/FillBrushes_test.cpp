/*
 * Renders fills and backgrounds to pixels and compares them with values worked out by hand. The
 * fill tests call RenderToBitmap and read single pixels through Pixel, or Grey for black to white
 * gradients; the last two draw with a QPainter onto a QImage. Colours go in with red in the low
 * byte, so 0x0000FF is red, while a bitmap pixel comes back with blue first.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "content/FillProps.h"
#include "content/TAGBackground.h"
#include "content/TAGTextBox.h"
#include "Libraries/mfcgdi/Brushes.h"
#include "Libraries/mfcgdi/WinBitmap.h"

namespace {

// Blue, green, red, alpha of a rendered pixel (premultiplied).
std::array<int, 4> Pixel(const WinBitmap& picture, int x, int y) {
    const BYTE* p = picture.PixelAt(x, y);
    return {p[0], p[1], p[2], p[3]};
}

FillProps Gradient(DWORD kind, DWORD from, DWORD to) {
    FillProps fill;
    fill.type = FillProps::kGradient;
    fill.gradient.kind = kind;
    fill.gradient.colour1 = from;
    fill.gradient.colour2 = to;
    return fill;
}

// The red byte is enough, since all three colours are equal in a grey.
int Grey(const WinBitmap& picture, int x, int y) {
    return Pixel(picture, x, y)[2];
}

}  // namespace

TEST(FillBrushes, StraightGradientsRunDownAndAcross) {
    WinBitmap picture;
    // Horizontal names the bands, not the direction of change: the grey grows with y, giving 0,
    // 63, 127 and 191 over four rows. The last row stops short of white. The unequal sides would
    // show up a swap of width and height.
    Gradient(FillGradient::kHorizontal, 0xFF000000, 0xFFFFFFFF).RenderToBitmap(picture, RECT{0, 0, 3, 4});
    for (int y = 0; y < 4; ++y) EXPECT_EQ(Grey(picture, 2, y), y * 255 / 4) << y;
    Gradient(FillGradient::kVertical, 0xFF000000, 0xFFFFFFFF).RenderToBitmap(picture, RECT{0, 0, 4, 3});
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Grey(picture, x, 1), x * 255 / 4) << x;
}

TEST(FillBrushes, DiagonalGradientsRunCornerToCorner) {
    struct Case {
        DWORD kind;
        POINT start, end;
    };
    // Up starts dark at the top left and down at the top right; both end light at the opposite
    // corner.
    for (const Case& c : {Case{FillGradient::kDiagonalUp, {0, 0}, {99, 99}},
                          Case{FillGradient::kDiagonalDown, {99, 0}, {0, 99}}}) {
        WinBitmap picture;
        Gradient(c.kind, 0xFF000000, 0xFFFFFFFF).RenderToBitmap(picture, RECT{0, 0, 100, 100});
        // Corner pixels need only be near the end colours, and the middle near half of 255, so
        // these checks leave some room for rounding.
        EXPECT_LT(Grey(picture, c.start.x, c.start.y), 8) << c.kind;
        EXPECT_GT(Grey(picture, c.end.x, c.end.y), 247) << c.kind;
        EXPECT_NEAR(Grey(picture, 50, 50), 128, 6) << c.kind;
    }
}

TEST(FillBrushes, TransparencyAndNoColour) {
    WinBitmap picture;
    FillProps red(0x0000FF);
    // Half transparent gives alpha 127, and premultiplying brings the red from 255 down to 127 as
    // well.
    red.transparency = 50;
    red.RenderToBitmap(picture, RECT{0, 0, 2, 2});
    EXPECT_EQ(Pixel(picture, 1, 1), (std::array<int, 4>{0, 0, 127, 127}));

    FillProps none;  // a solid fill of no colour paints nothing
    none.RenderToBitmap(picture, RECT{0, 0, 2, 2});
    EXPECT_EQ(Pixel(picture, 0, 0)[3], 0);
    FillProps empty;
    empty.type = FillProps::kNone;
    // This type gives no brush at all, so callers of CreateBrush must expect null.
    EXPECT_EQ(empty.CreateBrush(2, 2), nullptr);

    // Each gradient colour's alpha is scaled by the fill's: 255 * 127 >> 8.
    FillProps half = Gradient(FillGradient::kVertical, 0xFF000000, 0xFF000000);
    // The product is 32385, and shifting it by 8 gives 126, one less than the solid fill's 127 at
    // the same transparency.
    half.transparency = 50;
    half.RenderToBitmap(picture, RECT{0, 0, 2, 1});
    EXPECT_EQ(Pixel(picture, 0, 0)[3], 126);
}

TEST(FillBrushes, UnreadableFilesGiveTheirFallbacks) {
    WinBitmap picture;
    FillProps photo;
    photo.type = FillProps::kPicture;
    photo.picture.path = L"/nonexistent/photo.jpg";
    photo.RenderToBitmap(picture, RECT{0, 0, 3, 3});
    EXPECT_EQ(Pixel(picture, 1, 1), (std::array<int, 4>{0, 0, 0, 255}));  // opaque black

    FillProps custom;
    custom.type = FillProps::kTexture;
    // With the custom index the name is a file's path; in the last case below it is a texture
    // group's name. The two fall back differently, to transparent and to white.
    custom.texture.index = FillTexture::kCustom;
    custom.texture.name = L"/nonexistent/tile.png";
    custom.RenderToBitmap(picture, RECT{0, 0, 3, 3});
    EXPECT_EQ(Pixel(picture, 1, 1)[3], 0);  // transparent

    FillProps missingGroup;
    missingGroup.type = FillProps::kTexture;
    missingGroup.texture.name = L"No Such Group";
    missingGroup.RenderToBitmap(picture, RECT{0, 0, 3, 3});
    EXPECT_EQ(Pixel(picture, 1, 1), (std::array<int, 4>{255, 255, 255, 255}));  // white
}

TEST(FillBrushes, BackgroundDrawsItsOutlineFilled) {
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        TAGBackground{}.Draw(painter, RECT{0, 0, 200, 100});  // the default draws nothing
    }
    EXPECT_EQ(image, [] {
        QImage blank(200, 100, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        return blank;
    }());

    // The character picks the outline to fill, here a rectangle with rounded corners.
    TAGBackground rounded(kSymbolFontName, FillProps(0x0000FF), '4');
    rounded.shadow = false;
    {
        QPainter painter(&image);
        rounded.Draw(painter, RECT{0, 0, 200, 100});
    }
    EXPECT_EQ(image.pixel(100, 50), qRgb(255, 0, 0));
    // The corner's circle is centred at 28, 28, about 38 pixels from this point and so beyond its
    // radius. The next probe shows that the straight top edge is filled right up to the border.
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);  // outside the 28-pixel corner
    EXPECT_EQ(image.pixel(100, 1), qRgb(255, 0, 0));
}

TEST(FillBrushes, TextBoxDrawsItsBackgroundBehindTheText) {
    TAGTextBox box;
    box.rect = RECT{1000, 1000, 9000, 9000};
    box.text = L"x";
    box.font.size = 30;
    box.background = TAGBackground(kSymbolFontName, FillProps(0x00FF00), '3');
    box.background.shadow = false;
    QImage image(640, 480, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        box.Draw(painter, RECT{0, 0, 640, 480}, nullptr);
    }
    // The probes follow the box's own pixel rectangle: 20 pixels inside its corner must be green,
    // 5 pixels outside must still be the white page.
    const RECT r = box.GetPixelRect(RECT{0, 0, 640, 480});
    EXPECT_EQ(image.pixel(r.left + 20, r.top + 20), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(r.left - 5, r.top - 5), qRgb(255, 255, 255));
}
