/*
 * Checks the 32-bit pictures that brushes paint with, reading their bytes directly and also
 * through a Qt fill of a small image. One test starts from a colour with a constant alpha, the
 * other from 24-bit and 32-bit pictures. Pixel bytes run blue, green, red, alpha, with the colours
 * multiplied by the alpha.
 */
#include "Libraries/mfcgdi/Brushes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {
// The target starts transparent, so the pixel read back comes from the brush alone. QImage::pixel
// undoes the premultiplication, so the result compares with plain qRgba values.
QRgb Painted(const CBrush& brush) {
    QImage target(4, 4, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.fillRect(QRect(0, 0, 4, 4), brush.QtBrush());
    painter.end();
    return target.pixel(2, 2);
}
}  // namespace

TEST(CBrush32, PremultipliedColourWithConstantAlpha) {
    struct Case {
        COLORREF colour;
        BYTE alpha;
        BYTE b, g, r;
    } cases[] = {{RGB(255, 0, 0), 128, 0, 0, 128},
                 {RGB(10, 200, 30), 255, 30, 200, 10},
                 {RGB(255, 255, 255), 0, 0, 0, 0}};
    for (const auto& c : cases) {
        CBrush32 brush(c.colour, c.alpha);
        const BYTE* p = brush.Picture().PixelAt(0, 0);
        EXPECT_EQ(p[0], c.b);
        EXPECT_EQ(p[1], c.g);
        EXPECT_EQ(p[2], c.r);
        EXPECT_EQ(p[3], c.alpha);
    }
    EXPECT_EQ(qAlpha(Painted(CBrush32(RGB(255, 0, 0), 128))), 128);
}

TEST(CTextureBrush, OpaqueAndPremultipliedPictures) {
    WinBitmap rgb(2, 2, 24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            BYTE* p = rgb.PixelAt(x, y);
            p[0] = 50, p[1] = 100, p[2] = 150;
        }
    CTextureBrush opaque(rgb);
    EXPECT_EQ(opaque.Picture().BitsPerPixel(), 32);
    EXPECT_EQ(opaque.Picture().PixelAt(1, 1)[3], 255);
    EXPECT_EQ(Painted(opaque), qRgba(150, 100, 50, 255));

    WinBitmap straight(2, 2, 32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            BYTE* p = straight.PixelAt(x, y);
            p[0] = 200, p[1] = 100, p[2] = 0, p[3] = 128;
        }
    CTextureBrush texture(straight);
    EXPECT_EQ(texture.Picture().GetAlphaMode(), 1);
    // 200 * 128 / 255 is 100.4; the tolerance of 1 leaves the rounding open.
    EXPECT_NEAR(texture.Picture().PixelAt(0, 0)[0], 100, 1);  // premultiplied
}
