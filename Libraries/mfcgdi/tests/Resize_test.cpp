/*
 * Tests scaling, fitting, cropping, turning and mirroring of pictures. Expected sizes come from
 * worked-out tables, expected pixels from the source picture or from a direct call of the image
 * primitive that Resize should have chosen. Requests that can't be met are checked by the exact
 * text of the exception, collected through one helper.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "Libraries/mfcgdi/tests/TestPictures.h"
#include "platform/primitives/image/ImagePrimitives.h"
#include "support/Exceptions.h"

namespace pi = primitives::image;

namespace {
// Returns the message of the verbose_exception that the call throws, or an empty string if it
// throws nothing, so a comparison with a message also fails when the call succeeds. Exceptions of
// other types pass through to the test.
std::string RaiseText(const std::function<void()>& call) {
    try {
        call();
    } catch (const verbose_exception& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(Resize, FitSizesAndDepths) {
    // The flags limit the depths Fit may deliver: here 0x01 gives 1 bit, 0x04 gives 8, 0x08 gives
    // 24 and 0x10 gives 32. Without cover the whole picture fits in the box, 400 x 300 becoming
    // 100 x 75. With cover the box is filled, and the width is 400 * 100 / 300 = 133.
    struct Case {
        int width, height, bits, box, flags;
        bool cover;
        int outWidth, outHeight, outBits;
    } cases[] = {
        {400, 300, 24, 100, 0x08, false, 100, 75, 24}, {400, 300, 24, 100, 0x08, true, 133, 100, 24},
        {300, 400, 24, 100, 0x08, false, 75, 100, 24}, {400, 300, 24, 100, 0x10, false, 100, 75, 32},
        {40, 30, 32, 100, 0x08, false, 100, 75, 24},   {40, 30, 8, 100, 0x04, false, 100, 75, 8},
        {40, 30, 1, 100, 0x01, false, 100, 75, 1},     {40, 30, 1, 100, 0x18, false, 100, 75, 24},
    };
    for (const Case& c : cases) {
        WinBitmap picture(c.width, c.height, c.bits);
        WinBitmap out;
        picture.Fit(out, c.box, c.box, c.flags, WholeImageRect, c.cover);
        EXPECT_EQ(out.Width(), c.outWidth) << c.width << "x" << c.height << " " << c.bits;
        EXPECT_EQ(out.Height(), c.outHeight);
        EXPECT_EQ(out.BitsPerPixel(), c.outBits);
    }
    WinBitmap colour(40, 30, 24);
    WinBitmap out;
    EXPECT_EQ(RaiseText([&] { colour.Fit(out, 10, 10, 0x02); }), "no pixel depth conversion possible");
    // A rectangle outside the picture or an empty box leaves nothing to fit.
    EXPECT_EQ(RaiseText([&] { colour.Fit(out, 10, 10, 0x08, RECT{50, 50, 60, 60}); }), "impossible resize");
    EXPECT_EQ(RaiseText([&] { colour.Fit(out, 10, 0, 0x08); }), "impossible resize");
    EXPECT_EQ(RaiseText([&] { colour.Fit(out, 0, 10, 0x08); }), "impossible resize");
    // Scaling 1000 to 100 leaves a height of 0.1, which is cut to 0 and so can't be made.
    EXPECT_EQ(RaiseText([&] {
                  WinBitmap thin(1000, 1, 24);
                  thin.Fit(out, 100, 100, 0x08);
              }),
              "impossible resize");
    colour.FitInPlace(20, 20, 0x08, RECT{10, 0, 20, 30});  // the rectangle's 10 x 30
    // 10 * 20 / 30 = 6.67 is cut to 6.
    EXPECT_EQ(colour.Width(), 6);
    EXPECT_EQ(colour.Height(), 20);
}

// Both factors below 0.5 call for supersampling, both above 2 for Lanczos, and the other cases
// here for cubic. Pixels must equal those of the primitive called with that filter, so a changed
// threshold shows up as a difference.
TEST(Resize, InterpolationFollowsTheFactors) {
    struct Case {
        int width, height, outWidth, outHeight;
        pi::Interpolation expected;
    } cases[] = {
        {100, 80, 40, 30, pi::Interpolation::Supersample},
        {20, 20, 50, 50, pi::Interpolation::Lanczos},
        {20, 20, 30, 10, pi::Interpolation::Cubic},
        {20, 20, 50, 40, pi::Interpolation::Cubic},  // 2.5 and 2: not both above 2
    };
    for (const Case& c : cases) {
        for (int bits : {8, 24, 32}) {
            WinBitmap picture = RandomPicture(c.width, c.height, bits, 11);
            WinBitmap out(c.outWidth, c.outHeight, bits);
            picture.Resize(out, WholeImageRect);
            WinBitmap expected(c.outWidth, c.outHeight, bits);
            pi::Resize(picture.Bits(), picture.Stride(), {c.width, c.height}, expected.Bits(),
                       expected.Stride(), {c.outWidth, c.outHeight}, bits / 8, c.expected);
            EXPECT_TRUE(SamePixels(out, expected)) << c.width << " -> " << c.outWidth << " bits " << bits;
        }
    }
}

TEST(Resize, PaletteIndicesAreNeverBlended) {
    std::vector<RGBQUAD> palette(256);
    // The colours are not grey, so an average of two indices would point at an unrelated colour.
    for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{BYTE(i), 0, BYTE(255 - i), 0};
    WinBitmap picture(3, 3, 8, palette.data());
    // SetPixel writes consecutive bytes, so in this 8-bit picture the three values fill pixels 0,
    // 1 and 2 of the top row.
    SetPixel(picture, 0, 0, {0, 200, 7});
    WinBitmap larger(picture);
    larger.ResizeInPlace(6, 6);
    EXPECT_EQ(larger.GetPalette(), palette);
    // Doubling the width repeats each index: 0, 0, 200, 200, 7, 7.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(larger.Row(0)[x], picture.Row(0)[x / 2]);
}

TEST(Resize, SizesAndRectangles) {
    WinBitmap picture = RandomPicture(9, 7, 24, 2);
    const BYTE* bits = picture.Bits();
    picture.ResizeInPlace(9, 7);
    // The same address shows that the memory was not even replaced.
    EXPECT_EQ(picture.Bits(), bits);  // nothing to do
    WinBitmap part(3, 2, 24);
    picture.Resize(part, RECT{2, 3, 5, 5});  // same size: a copy
    EXPECT_EQ(PixelBytes(part, 0, 0), PixelBytes(picture, 2, 3));
    EXPECT_EQ(PixelBytes(part, 2, 1), PixelBytes(picture, 4, 4));
    // The target's own size says how large the result should be, and an empty picture has none.
    WinBitmap empty;
    EXPECT_EQ(RaiseText([&] { picture.Resize(empty); }), "impossible resize");
    EXPECT_EQ(RaiseText([&] { picture.Resize(part, RECT{20, 20, 30, 30}); }), "impossible resize");
    WinBitmap deeper(18, 14, 32);  // depths differ: half-tone stretch
    picture.Resize(deeper);
    EXPECT_EQ(deeper.Width(), 18);
}

TEST(Resize, CropTurnAndMirror) {
    WinBitmap picture = RandomPicture(5, 4, 32, 9);
    picture.MarkAlphaMode(WinBitmap::AlphaPremultiplied);
    WinBitmap copy;
    picture.Crop(copy, picture.ImageRect());
    EXPECT_TRUE(SamePixels(copy, picture));
    // Crop hands on the alpha mode together with the pixels.
    EXPECT_EQ(copy.GetAlphaMode(), 1);
    picture.Crop(copy, RECT{1, 2, 4, 4});
    EXPECT_EQ(PixelBytes(copy, 0, 0), PixelBytes(picture, 1, 2));
    // The rectangle is one column wider than the picture; Crop throws instead of clipping it.
    EXPECT_EQ(RaiseText([&] { picture.Crop(copy, RECT{0, 0, 6, 4}); }), "roi exceeds image bounds");
    WinBitmap mono(8, 8, 1);
    EXPECT_EQ(RaiseText([&] { mono.Crop(copy, RECT{0, 0, 2, 2}); }), "unsupported bit depth");
    EXPECT_EQ(RaiseText([&] { mono.Landscape(false); }), "unsupported bit depth");

    // Former top-left pixel ends at the top right turning clockwise, at the bottom left
    // turning counter-clockwise.
    WinBitmap small = RandomPicture(3, 2, 24, 4);
    // Clockwise, (x, y) of the 3 x 2 picture goes to (1 - y, x), so (2, 1) lands on (0, 2).
    // Counter-clockwise it goes to (y, 2 - x), so (2, 1) lands on (1, 0).
    struct Case {
        bool counterClockwise;
        int x, y;    // where (0, 0) goes
        int x2, y2;  // where (2, 1) goes
    } cases[] = {{false, 1, 0, 0, 2}, {true, 0, 2, 1, 0}};
    for (const Case& c : cases) {
        WinBitmap turned(small);
        turned.Landscape(c.counterClockwise);
        ASSERT_EQ(turned.Width(), 2);
        ASSERT_EQ(turned.Height(), 3);
        EXPECT_EQ(PixelBytes(turned, c.x, c.y), PixelBytes(small, 0, 0));
        EXPECT_EQ(PixelBytes(turned, c.x2, c.y2), PixelBytes(small, 2, 1));
    }
    WinBitmap rotated(small);
    rotated.Rotate180();
    EXPECT_EQ(PixelBytes(rotated, 2, 1), PixelBytes(small, 0, 0));
    mono.Mirror(2);  // other depths: unchanged, no error
}
