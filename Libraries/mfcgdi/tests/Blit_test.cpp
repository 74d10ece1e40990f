/*
 * Checks copying, depth conversion, tiling, stretching and drawing, both between pictures and onto
 * a device context backed by a QImage. Sources are either patterns whose pixels tell where they
 * came from or flat colours that scaling cannot alter, so a few probed pixels are enough. Probes
 * sit on the last pixel inside a target area and just outside it, where a wrong clip would show.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "Libraries/mfcgdi/tests/TestPictures.h"
#include "platform/gdi/Gdi.h"
#include "support/Exceptions.h"

TEST(Blit, CopiesClipsAndKeepsSelfCopyIntact) {
    WinBitmap source = RandomPicture(5, 4, 24, 1);
    WinBitmap target(6, 6, 24);
    target.BitBlt(source, 3, 4, 1, 0);  // 4 x 4 block from (1, 0), cut to 3 x 2 at (3, 4)
    EXPECT_EQ(PixelBytes(target, 3, 4), PixelBytes(source, 1, 0));
    EXPECT_EQ(PixelBytes(target, 5, 5), PixelBytes(source, 3, 1));
    EXPECT_EQ(PixelBytes(target, 2, 4), (std::vector<BYTE>{0, 0, 0}));

    WinBitmap copy(source);
    source.BitBlt(source, 0, 0);
    EXPECT_TRUE(SamePixels(source, copy));
    // Source and target areas share pixels, so copying in plain top-down order would overwrite
    // pixels before they are read. The copy made earlier serves as the reference.
    source.BitBltRect(source, 1, 1, RECT{0, 0, 4, 3});  // overlapping move down and right
    EXPECT_EQ(PixelBytes(source, 4, 3), PixelBytes(copy, 3, 2));
    EXPECT_EQ(PixelBytes(source, 1, 1), PixelBytes(copy, 0, 0));
}

// Grey is (blue + green + red + 1) / 3. The added 1 matters for the second pixel: 765 / 3 = 255,
// where 764 / 3 would give 254.
TEST(Blit, DepthConversionUsesTheGreyRamp) {
    WinBitmap colour(2, 1, 24);
    SetPixel(colour, 0, 0, {120, 110, 100});
    SetPixel(colour, 1, 0, {255, 255, 254});
    WinBitmap grey;
    colour.ConvertDepth(grey, 8);
    ASSERT_EQ(grey.BitsPerPixel(), 8);
    EXPECT_TRUE(grey.IsGreyPalette());
    EXPECT_EQ(grey.Row(0)[0], 110);
    EXPECT_EQ(grey.Row(0)[1], 255);
    grey.ConvertDepthInPlace(24);
    EXPECT_EQ(PixelBytes(grey, 0, 0), (std::vector<BYTE>{110, 110, 110}));

    WinBitmap mono;
    colour.ConvertDepth(mono, 1);
    // The two pixels are the top two bits of the byte; the mask ignores the rest of it.
    EXPECT_EQ(mono.Row(0)[0] & 0xC0, 0x40);  // dark pixel black, light pixel white
}

// The tile stores its own x in red and y in green, so each probe shows which tile pixel landed
// there. 70 x 50 is no multiple of 30 x 20, so the tiles at the right and bottom are cut: (69, 49)
// shows tile pixel (9, 9).
TEST(Blit, TileBitmapCoversThePicture) {
    CBitmap tile;
    QImage pattern(30, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) pattern.setPixel(x, y, qRgb(x, y, 7));
    tile.Attach(pattern);
    WinBitmap picture(70, 50, 24);
    picture.TileBitmap(tile);
    struct Case {
        int x, y;
    } cases[] = {{0, 0}, {29, 19}, {30, 0}, {65, 45}, {69, 49}, {45, 25}};
    for (const Case& c : cases)
        EXPECT_EQ(PixelBytes(picture, c.x, c.y), (std::vector<BYTE>{7, BYTE(c.y % 20), BYTE(c.x % 30)}))
            << c.x << "," << c.y;
}

TEST(Blit, StretchRefusesEmptyRectangles) {
    WinBitmap picture(10, 10, 24), source(5, 5, 24);
    try {
        picture.StretchFrom(source, RECT{0, 0, 10, 0}, RECT{0, 0, 5, 5});
        FAIL();
    } catch (const verbose_exception& e) {
        EXPECT_STREQ(e.what(), "impossible resize");
    }
    // The throw must not leave a memory context behind on the picture.
    EXPECT_EQ(picture.CurrentMemDC(), nullptr);
}

TEST(Blit, StretchFromScalesAFlatPicture) {
    for (int bits : {8, 24, 32}) {
        WinBitmap source(4, 4, 24), picture(12, 8, bits);
        source.Fill(0x00406080);
        picture.StretchFrom(source, RECT{2, 2, 10, 6}, WholeImageRect);
        // For 8 bits this is (64 + 96 + 128 + 1) / 3 = 96; otherwise byte 0 is the blue 0x80.
        const BYTE expected = bits == 8 ? BYTE((0x40 + 0x60 + 0x80 + 1) / 3) : BYTE(0x80);
        EXPECT_EQ(picture.PixelAt(5, 3)[0], expected) << bits;
        EXPECT_EQ(picture.PixelAt(1, 1)[0], 0) << bits;
        EXPECT_EQ(picture.PixelAt(10, 6)[0], 0) << bits;
    }
}

// The premultiplied source is added as it stands, and the screen shows through by 255 - alpha. Red
// and green thus arrive unscaled, since the screen has none. Flush has to come before the QImage
// is read.
TEST(Blit, DrawAndAlphaDrawOnADeviceContext) {
    QImage screen(20, 10, QImage::Format_RGB32);
    screen.fill(qRgb(0, 0, 200));
    CDC dc(&screen);
    WinBitmap picture(4, 2, 32);
    picture.Fill(0x80408000);  // green 0x80, red 0x40 premultiplied, alpha 0x80
    picture.MarkAlphaMode(WinBitmap::AlphaPremultiplied);
    picture.AlphaDraw(&dc, 1, 1);
    WinBitmap opaque(2, 2, 24);
    opaque.Fill(0x00102030);
    opaque.Draw(&dc, 10, 5);
    dc.Flush();
    const QRgb blended = screen.pixel(2, 1);
    EXPECT_NEAR(qRed(blended), 0x40, 1);
    EXPECT_NEAR(qGreen(blended), 0x80, 1);
    EXPECT_NEAR(qBlue(blended), 100, 1);  // 200 * (255 - 128) / 255
    EXPECT_EQ(screen.pixel(0, 0), qRgb(0, 0, 200));
    EXPECT_EQ(screen.pixel(11, 6), qRgb(0x10, 0x20, 0x30));

    WinBitmap colour(4, 2, 24);
    colour.AlphaDraw(&dc, 0, 0);  // not 32-bit: nothing drawn
    dc.Flush();
    EXPECT_EQ(screen.pixel(0, 0), qRgb(0, 0, 200));
}
