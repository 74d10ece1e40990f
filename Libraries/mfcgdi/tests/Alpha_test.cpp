/*
 * Checks how 32-bit pictures convert between straight and premultiplied colours, and how their
 * alpha channel is read, replaced, scaled and composited. Most tests work on pictures of a few
 * pixels with the result bytes written out by hand, in the order blue, green, red, alpha. The mode
 * numbers that run through the cases are 0 for straight, 1 for premultiplied and 2 for
 * premultiplied over white. The last test covers calls on a 24-bit picture that must throw with a
 * given text.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "Libraries/mfcgdi/tests/TestPictures.h"
#include "support/Exceptions.h"

namespace {
// The mode is a label put on the bytes as given; marking does not convert them. A case with mode 1
// must therefore list colours that are already premultiplied.
WinBitmap OnePixel(std::initializer_list<int> bgra, int mode = WinBitmap::AlphaStraight) {
    WinBitmap picture(1, 1, 32);
    SetPixel(picture, 0, 0, bgra);
    picture.MarkAlphaMode(mode);
    return picture;
}
}  // namespace

// Products are cut, not rounded: 200 * 128 / 255 = 100.4 gives 100. Over white adds 255 - 128 =
// 127, hence 227. In the third case 199 * 128 / 255 = 99.9 gives 99 and so 226, one less than the
// direct route in the second case.
TEST(Alpha, ModesPremultiplyAndComeBack) {
    struct Case {
        std::initializer_list<int> pixel;
        int mode;
        bool overWhite;
        std::vector<BYTE> expected;
    } cases[] = {
        {{200, 100, 50, 128}, 0, false, {100, 50, 25, 128}},
        {{200, 100, 50, 128}, 0, true, {227, 177, 152, 128}},
        // Unpremultiplied first (to 199, 99, 49), then premultiplied over white.
        {{100, 50, 25, 128}, 1, true, {226, 176, 151, 128}},
        {{200, 100, 50, 0}, 0, true, {255, 255, 255, 0}},
        {{9, 8, 7, 255}, 0, false, {9, 8, 7, 255}},
    };
    for (const Case& c : cases) {
        WinBitmap picture = OnePixel(c.pixel, c.mode);
        picture.SetAlphaMode(c.overWhite);
        EXPECT_EQ(PixelBytes(picture, 0, 0), c.expected);
        EXPECT_EQ(picture.GetAlphaMode(), c.overWhite ? 2 : 1);
    }
}

// The way back is colour * 255 / alpha, cut to an integer: 100 * 255 / 128 gives 199. In mode 2
// the white share comes off first, 227 - 127 = 100. With alpha 0 there is nothing to divide by, so
// the colours stay, yet the mode still becomes 0.
TEST(Alpha, UnpremultiplyLeavesTransparentPixelsAndClamps) {
    struct Case {
        std::initializer_list<int> pixel;
        int mode;
        std::vector<BYTE> expected;
    } cases[] = {
        {{100, 50, 25, 128}, 1, {199, 99, 49, 128}},
        {{200, 60, 10, 100}, 1, {255, 153, 25, 100}},  // colours above alpha clamp at 255
        {{227, 177, 152, 128}, 2, {199, 99, 49, 128}},
        {{10, 20, 30, 100}, 2, {0, 0, 0, 100}},  // darker than the white allows: 0, never wrapped
        {{7, 8, 9, 0}, 1, {7, 8, 9, 0}},
    };
    for (const Case& c : cases) {
        WinBitmap picture = OnePixel(c.pixel, c.mode);
        picture.UnpremultiplyAlpha();
        EXPECT_EQ(PixelBytes(picture, 0, 0), c.expected);
        EXPECT_EQ(picture.GetAlphaMode(), 0);
    }
}

TEST(Alpha, AddFillExtractAndSetChannel) {
    WinBitmap colour(3, 2, 24);
    SetPixel(colour, 2, 1, {1, 2, 3});
    colour.AddAlphaChannel(77);
    ASSERT_EQ(colour.BitsPerPixel(), 32);
    EXPECT_EQ(PixelBytes(colour, 2, 1), (std::vector<BYTE>{1, 2, 3, 77}));
    colour.AddAlphaChannel(128);  // already 32-bit: unchanged
    EXPECT_EQ(colour.PixelAt(0, 0)[3], 77);

    WinBitmap picture = RandomPicture(5, 3, 32, 4);
    const WinBitmap before(picture);
    std::vector<BYTE> alpha;
    picture.ExtractAlpha(alpha, true);
    ASSERT_EQ(alpha.size(), 15u);
    EXPECT_EQ(alpha[0], before.PixelAt(0, 0)[3]);  // flipped: top row first
    // Alpha is wiped so that the comparison below can pass only if SetAlphaChannel writes every
    // value back to its own pixel.
    picture.FillAlpha(0);
    // With the flip flag set, the call reorders the caller's vector itself, so afterwards it
    // equals an unflipped extraction.
    picture.SetAlphaChannel(alpha, true);
    EXPECT_TRUE(SamePixels(picture, before));
    EXPECT_EQ(alpha[0], before.PixelAt(0, 2)[3]);  // the vector is back in bottom-up order
    std::vector<BYTE> unflipped;
    picture.ExtractAlpha(unflipped, false);
    EXPECT_EQ(unflipped, alpha);

    // Five values fill one row of a picture five wide. Row 2 takes them and row 1 keeps its old
    // alpha, so a short vector is no error.
    std::vector<BYTE> shortVector(5, 9);  // one row only: the bottom row
    picture.SetAlphaChannel(shortVector, false);
    EXPECT_EQ(picture.PixelAt(4, 2)[3], 9);
    EXPECT_EQ(picture.PixelAt(4, 1)[3], before.PixelAt(4, 1)[3]);

    WinBitmap grey;
    before.ExtractAlphaBitmap(grey);
    EXPECT_EQ(grey.BitsPerPixel(), 8);
    EXPECT_EQ(grey.Row(1)[3], before.PixelAt(3, 1)[3]);
}

// One picture takes three masks in turn, so later checks also see what an earlier mask left
// behind. The alignment depends on the mask: a taller 8-bit one is matched from the top, while the
// 1-bit one and the smaller 8-bit one are matched from the bottom.
TEST(Alpha, SetAlphaFromMasks) {
    WinBitmap picture(2, 2, 32);
    WinBitmap tall(2, 3, 8);  // rows 10, 20, 30: the top rows meet
    for (int y = 0; y < 3; ++y) tall.Fill(DWORD(10 * (y + 1)), RECT{0, y, 2, y + 1});
    picture.SetAlpha(tall);
    EXPECT_EQ(picture.PixelAt(1, 0)[3], 10);
    EXPECT_EQ(picture.PixelAt(1, 1)[3], 20);

    WinBitmap mono(2, 3, 1);  // the bottom rows meet: rows 1 and 2 of the mask
    // The highest bit is the leftmost pixel. Mask row 1 meets picture row 0, so (0, 0) becomes
    // 255, and clear bits write 0 over the 10 and 20 set before.
    mono.Row(1)[0] = 0x80;
    picture.SetAlpha(mono);
    EXPECT_EQ(picture.PixelAt(0, 0)[3], 255);
    EXPECT_EQ(picture.PixelAt(1, 0)[3], 0);
    EXPECT_EQ(picture.PixelAt(0, 1)[3], 0);

    WinBitmap small(1, 1, 8);  // covers the bottom-left pixel only
    small.Fill(99);
    picture.SetAlpha(small);
    EXPECT_EQ(picture.PixelAt(0, 1)[3], 99);
    // This 0 comes from the 1-bit mask, as the 1 x 1 mask does not reach the pixel.
    EXPECT_EQ(picture.PixelAt(1, 1)[3], 0);

    WinBitmap colourMask(2, 2, 24);
    EXPECT_THROW(picture.SetAlpha(colourMask), verbose_exception);
}

TEST(Alpha, CompositeMultiplySwapAndRelief) {
    WinBitmap top = OnePixel({100, 50, 25, 128}, 1), bottom = OnePixel({0, 0, 200, 255}, 1);
    // The argument is the destination. Red is 25 + 200 * 127 / 255, about 125, and alpha is 128 +
    // 127 = 255.
    top.CompositeOver(bottom);
    EXPECT_EQ(PixelBytes(bottom, 0, 0), (std::vector<BYTE>{100, 50, 125, 255}));
    WinBitmap other(2, 1, 32);
    const WinBitmap otherBefore(other);
    top.CompositeOver(other);  // sizes differ: nothing
    EXPECT_TRUE(SamePixels(other, otherBefore));

    struct MultiplyCase {
        BYTE k;
        std::vector<BYTE> expected;
    } multiplies[] = {{255, {255, 255, 255, 255}}, {128, {255, 255, 255, 128}}, {0, {255, 255, 255, 0}}};
    // Only alpha is scaled here; the straight colours stay at 255 even when alpha drops to 0.
    for (const MultiplyCase& c : multiplies) {
        WinBitmap white = OnePixel({255, 255, 255, 255});
        white.MultiplyAlpha(c.k);
        EXPECT_EQ(PixelBytes(white, 0, 0), c.expected) << int(c.k);
    }

    WinBitmap swapped = OnePixel({1, 2, 3, 4});
    swapped.SwapBytes();
    EXPECT_EQ(PixelBytes(swapped, 0, 0), (std::vector<BYTE>{4, 3, 2, 1}));

    WinBitmap grey(4, 1, 8);
    // Four bytes written from pixel 0 fill the whole row, as an 8-bit pixel takes one byte.
    SetPixel(grey, 0, 0, {0, 1, 128, 200});
    WinBitmap relief;
    grey.ReliefMap(relief);
    // The distance from 128 is doubled into alpha, black below and white above: 1 gives 2 * 127 =
    // 254 and 200 gives 2 * 72 = 144. A grey of 0 is expected to come out fully transparent.
    EXPECT_EQ(PixelBytes(relief, 0, 0), (std::vector<BYTE>{0, 0, 0, 0}));
    EXPECT_EQ(PixelBytes(relief, 1, 0), (std::vector<BYTE>{0, 0, 0, 254}));
    EXPECT_EQ(PixelBytes(relief, 2, 0), (std::vector<BYTE>{0, 0, 0, 0}));
    EXPECT_EQ(PixelBytes(relief, 3, 0), (std::vector<BYTE>{255, 255, 255, 144}));
    grey.ReliefMapInPlace();
    EXPECT_EQ(grey.BitsPerPixel(), 32);
}

TEST(Alpha, WrongDepthsRaise) {
    WinBitmap colour(2, 2, 24);
    struct Case {
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {[&] { colour.MultiplyAlpha(3); }, "Image does not contain alpha"},
        {[&] { colour.SwapBytes(); }, "unsupported bit depth"},
        {[&] {
             WinBitmap out;
             colour.ExtractAlphaBitmap(out);
         },
         "Image does not contain alpha"},
        {[&] {
             std::vector<BYTE> v;
             colour.ExtractAlpha(v, false);
         },
         "Image does not contain alpha"},
        {[&] {
             WinBitmap out;
             colour.ReliefMap(out);
         },
         "Image is not grayscale"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Reached only when the call did not throw. It records a failure without leaving the
            // test, so the remaining cases still run.
            ADD_FAILURE() << c.text;
        } catch (const verbose_exception& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    colour.SetAlphaMode(true);  // ignored
    EXPECT_EQ(colour.GetAlphaMode(), 0);
}
