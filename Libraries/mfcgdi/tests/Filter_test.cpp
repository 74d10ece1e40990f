/*
 * Tests box filtering and the shadows built around pictures. The kernel tests fix how anchor,
 * divisor and valid rectangle depend on each other, then run Filter on a picture whose result can
 * be worked out by hand. The later tests check sizes, offsets and alpha values of shadow masks and
 * drop shadows, where blur and frame widths enlarge the picture.
 */
#include <gtest/gtest.h>

#include "Libraries/mfcgdi/FilterKernel.h"
#include "Libraries/mfcgdi/WinBitmap.h"
#include "Libraries/mfcgdi/tests/TestPictures.h"
#include "support/Exceptions.h"

TEST(Filter, KernelAnchorsAndValidRectangle) {
    FilterKernel kernel(9, 1);
    EXPECT_EQ(kernel.divisor, 81);
    EXPECT_EQ(kernel.anchorX, 4);
    EXPECT_EQ(kernel.anchorY, 4);
    kernel.ScaleDivisor(1.8);
    // The 9 x 9 window gives 81, and 81 * 1.8 = 145.8 is cut to 145, not rounded.
    EXPECT_EQ(kernel.divisor, 145);
    kernel.SetAnchor(0, 0);
    // The anchor is kept mirrored: 0 becomes 9 - 1 - 0 = 8. The window then reaches 8 columns to
    // the right and 8 rows up, so the valid rectangle loses its last 8 columns (100 - 8 = 92) and
    // its first 8 rows.
    EXPECT_EQ(kernel.anchorX, 8);
    EXPECT_EQ(kernel.ValidRect(100, 50), (RECT{0, 8, 92, 50}));
}

TEST(Filter, WindowFollowsTheAnchor) {
    // One bright pixel at (10, 10); the window of (x, y) after SetAnchor(0, 0) is columns
    // x .. x + 8 and rows y - 8 .. y, after SetAnchor(8, 8) columns x - 8 .. x, rows y .. y + 8.
    WinBitmap picture(21, 21, 8);
    // The divisor is 81, so a window holding this one pixel of 162 yields exactly 2 and one
    // without it yields 0.
    picture.Fill(81 * 2, RECT{10, 10, 11, 11});
    FilterKernel kernel(9, 1);
    struct Case {
        int a;
        int litX0, litY0;  // first output position whose window holds the pixel
    } cases[] = {{0, 2, 10}, {8, 10, 2}};
    for (const Case& c : cases) {
        kernel.SetAnchor(c.a, c.a);
        const RECT valid = kernel.ValidRect(21, 21);
        WinBitmap out(21, 21, 8);
        picture.Filter(out, kernel, valid, valid.left, valid.top);
        for (int y = valid.top; y < valid.bottom; ++y)
            for (int x = valid.left; x < valid.right; ++x) {
                const bool lit = x >= c.litX0 && x <= c.litX0 + 8 && y >= c.litY0 && y <= c.litY0 + 8;
                ASSERT_EQ(out.PixelAt(x, y)[0], lit ? 2 : 0) << c.a << ": " << x << "," << y;
            }
        // One column more on the left would need source pixels outside the picture; Filter has to
        // refuse the rectangle, not clip it.
        EXPECT_THROW(
            picture.Filter(out, kernel, RECT{valid.left - 1, valid.top, valid.right, valid.bottom}, 0, 0),
            verbose_exception);
    }
    WinBitmap colour(20, 20, 24);
    WinBitmap out(20, 20, 8);
    // With the centred anchor the rectangle below is valid for a 20 x 20 picture, which leaves the
    // 24-bit source as the reason for the exception.
    kernel.SetAnchor(4, 4);
    EXPECT_THROW(colour.Filter(out, kernel, RECT{4, 4, 5, 5}, 0, 0), verbose_exception);
}

TEST(Filter, LowPassAveragesInside) {
    // A 2 x 2 picture has no pixel with neighbours on all sides, so nothing may change.
    WinBitmap tiny = RandomPicture(2, 2, 24, 3);
    const WinBitmap tinyBefore(tiny);
    tiny.LowPass();
    EXPECT_TRUE(SamePixels(tiny, tinyBefore));

    WinBitmap picture(4, 3, 32);
    picture.Fill(0x11000000u);
    // In a 4 x 3 picture just (1, 1) and (2, 1) lie inside the border. Both of their 3 x 3 windows
    // hold this pixel, so both get the same average while keeping their own alpha.
    picture.Fill(0xFF000000u | 90u, RECT{1, 1, 2, 2});
    picture.LowPass();
    EXPECT_EQ(PixelBytes(picture, 1, 1), (std::vector<BYTE>{10, 0, 0, 0xFF}));  // (90 + 5) * 455 >> 12
    EXPECT_EQ(PixelBytes(picture, 2, 1), (std::vector<BYTE>{10, 0, 0, 0x11}));  // alpha not filtered
    EXPECT_EQ(PixelBytes(picture, 0, 1), (std::vector<BYTE>{0, 0, 0, 0x11}));   // the border keeps its values
}

TEST(Filter, ShadowMaskShape) {
    WinBitmap mask;
    mask.MakeShadowMask(100, 50, 10, 0);
    ASSERT_EQ(mask.Width(), 110);
    ASSERT_EQ(mask.Height(), 60);
    int bandMax = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 110; ++x) {
            const int v = mask.PixelAt(x, y)[0];
            if (x < 100 && y < 50)
                ASSERT_EQ(v, 255) << x << "," << y;
            else
                bandMax = std::max(bandMax, v);
        }
    EXPECT_LE(bandMax, 142);
    EXPECT_GT(bandMax, 100);
    EXPECT_LT(mask.PixelAt(109, 59)[0], mask.PixelAt(100, 30)[0]);  // fades outwards

    WinBitmap framed;
    framed.MakeShadowMask(40, 30, 6, 3);
    // 40 + 6 of blur + 3 of frame. The solid part is shifted by the frame and runs from (3, 3) to
    // (42, 32).
    EXPECT_EQ(framed.Width(), 49);
    EXPECT_EQ(framed.PixelAt(3, 3)[0], 255);
    EXPECT_EQ(framed.PixelAt(42, 32)[0], 255);
    EXPECT_LT(framed.PixelAt(0, 15)[0], 255);  // left band
}

TEST(Filter, DropShadows) {
    WinBitmap picture = RandomPicture(100, 50, 24, 5);
    const WinBitmap before(picture);
    picture.AddDropShadow(8, 4);
    // 100 + 8 + 4; the original lies 4 pixels in from the left and the top, and its 24-bit pixels
    // gain an alpha of 255.
    ASSERT_EQ(picture.Width(), 112);
    ASSERT_EQ(picture.Height(), 62);
    ASSERT_EQ(picture.BitsPerPixel(), 32);
    EXPECT_EQ(picture.GetAlphaMode(), 0);
    for (int y : {0, 25, 49})
        for (int x : {0, 50, 99}) {
            std::vector<BYTE> expected = PixelBytes(before, x, y);
            expected.push_back(255);
            EXPECT_EQ(PixelBytes(picture, x + 4, y + 4), expected);
        }

    WinBitmap opaque(10, 10, 32);
    opaque.Fill(0xFFFFFFFFu);
    WinBitmap shadow;
    WinBitmap::MakeAlphaShadow(4, opaque, shadow);
    ASSERT_EQ(shadow.Width(), 14);
    // Copies at offsets 4, 3, 2, 1 each add 255 * 16 / 64 = 64 (saturating at 255); 64 is
    // taken away again, so one copy alone leaves nothing.
    EXPECT_EQ(shadow.PixelAt(1, 1)[3], 0);
    // (2, 2) is covered by the copies at offsets 2 and 1: 128 - 64 = 64. (3, 3) has three copies,
    // 192 - 64 = 128, and (5, 5) has all four, 255 - 64 = 191. (13, 13) is reached by the copy at
    // offset 4 alone.
    EXPECT_EQ(shadow.PixelAt(2, 2)[3], 64);
    EXPECT_EQ(shadow.PixelAt(3, 3)[3], 128);
    EXPECT_EQ(shadow.PixelAt(13, 13)[3], 0);
    EXPECT_EQ(PixelBytes(shadow, 5, 5), (std::vector<BYTE>{0, 0, 0, 191}));

    // A blur of 0 gives an empty shadow instead of dividing by zero.
    WinBitmap::MakeAlphaShadow(0, opaque, shadow);
    EXPECT_EQ(shadow.Width(), 10);
    EXPECT_EQ(shadow.PixelAt(5, 5)[3], 0);
    WinBitmap sharp(opaque);
    sharp.AddDropShadow(0, 0);
    EXPECT_TRUE(SamePixels(sharp, opaque));
    // Even with nothing added, the 32-bit picture comes back marked as premultiplied.
    EXPECT_EQ(sharp.GetAlphaMode(), 1);

    WinBitmap translucent(6, 6, 32);
    translucent.Fill(0x80FF0000u);
    translucent.AddDropShadow(3, 0);
    EXPECT_EQ(translucent.Width(), 9);
    EXPECT_EQ(translucent.GetAlphaMode(), 1);
    EXPECT_EQ(translucent.PixelAt(8, 8)[3], 0);
}
