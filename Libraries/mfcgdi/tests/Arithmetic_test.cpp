/*
 * Checks the per-channel arithmetic on small pictures: filling, adding and multiplying constants,
 * brightness, contrast and saturation, and the luminance step with its colour tables. Each test
 * fills or sets known bytes, makes one call and compares pixels with values worked out by hand.
 * The recurring rules are that results saturate at 0 and 255 and that the fourth byte of a 32-bit
 * pixel survives colour changes. Depths that a call cannot handle must throw.
 */
#include <gtest/gtest.h>

#include "Libraries/mfcgdi/ColorConvTables.h"
#include "Libraries/mfcgdi/WinBitmap.h"
#include "Libraries/mfcgdi/tests/TestPictures.h"
#include "support/Exceptions.h"

// The colour is read as alpha, red, green, blue from the high byte down, while pixels store blue
// first. The right edge 9 is cut to the picture's width of 4, and the bottom edge is exclusive, so
// row 2 stays 0. An 8-bit picture takes just the low byte, 0x78.
TEST(Arithmetic, FillSetsTheChannelsOfTheRectangle) {
    WinBitmap picture(4, 3, 32);
    picture.Fill(0x80FF0000u, RECT{1, 1, 9, 2});
    EXPECT_EQ(PixelBytes(picture, 1, 1), (std::vector<BYTE>{0, 0, 255, 128}));
    EXPECT_EQ(PixelBytes(picture, 3, 1), (std::vector<BYTE>{0, 0, 255, 128}));
    EXPECT_EQ(PixelBytes(picture, 0, 1), (std::vector<BYTE>{0, 0, 0, 0}));
    EXPECT_EQ(PixelBytes(picture, 1, 2), (std::vector<BYTE>{0, 0, 0, 0}));
    WinBitmap grey(2, 2, 8);
    grey.Fill(0x12345678u);
    EXPECT_EQ(grey.Row(1)[1], 0x78);
}

// The constant is added first, then the sum is shifted right by scale: (100 + 10) / 2 = 55, and
// 101 / 2 is cut to 50.
TEST(Arithmetic, AddConstantAndMultiply) {
    struct Case {
        int bits;
        int value, scale;
        int start;
        int expected;
    } cases[] = {
        {24, 25, 0, 100, 125},
        {24, 200, 0, 100, 255},
        {8, -30, 0, 20, 0},
        {32, -44, 0, 100, 56},
        {24, -300, 0, 200, 0},  // below -255 saturates instead of subtracting the low
                                // byte (44)
        {24, -256, 0, 100, 0},
        {24, 10, 1, 100, 55},
        {24, 0, 1, 101, 50},
    };
    for (const Case& c : cases) {
        WinBitmap picture(3, 2, c.bits);
        // The multiplier repeats start in all four bytes, so 100 becomes 0x64646464 and alpha
        // starts at the same value as the colours.
        picture.Fill(DWORD(c.start) * 0x01010101u);
        picture.AddConstant(c.value, c.scale);
        EXPECT_EQ(picture.PixelAt(2, 1)[0], c.expected) << c.value;
        if (c.bits == 32) {
            EXPECT_EQ(picture.PixelAt(2, 1)[3], c.start);  // alpha untouched
        }
    }
    WinBitmap picture(2, 1, 32);
    picture.Fill(0x64646464u);
    // The factors go to blue, green and red, with a right shift by 6: 100 * 2 / 64 = 3, 100 * 64 /
    // 64 = 100, 100 * 128 / 64 = 200. Alpha and the pixel outside the rectangle keep 100.
    picture.MulConstant(2, 64, 128, 6, RECT{1, 0, 2, 1});
    EXPECT_EQ(PixelBytes(picture, 1, 0), (std::vector<BYTE>{3, 100, 200, 100}));
    EXPECT_EQ(PixelBytes(picture, 0, 0), (std::vector<BYTE>{100, 100, 100, 100}));
}

// A brightness of 0.1 adds 25, which is 0.1 * 255 cut to an integer. With no saturation the
// channels meet midway between the smallest and the largest, (40 + 200) / 2 = 120.
TEST(Arithmetic, BrightnessContrastSaturation) {
    struct Case {
        double brightness, contrast, saturation;
        std::vector<BYTE> expected;  // of the pixel (40, 90, 200)
    } cases[] = {
        {0, 1, 1, {40, 90, 200}},
        {0.1, 1, 1, {65, 115, 225}},
        {0, 0.5, 1, {83, 108, 163}},  // v * 32 / 64 + 63
        {0, 1, 0, {120, 120, 120}},   // no saturation: grey of the same lightness
    };
    for (const Case& c : cases) {
        for (int bits : {24, 32}) {
            WinBitmap picture(2, 2, bits);
            SetPixel(picture, 1, 1,
                     bits == 24 ? std::initializer_list<int>{40, 90, 200}
                                : std::initializer_list<int>{40, 90, 200, 33});
            picture.BrightnessContrast(c.brightness, c.contrast, c.saturation);
            std::vector<BYTE> got = PixelBytes(picture, 1, 1);
            if (bits == 32) {
                EXPECT_EQ(got[3], 33);
                // Dropping the checked alpha lets both depths share one list of three expected
                // values.
                got.pop_back();
            }
            EXPECT_EQ(got, c.expected) << c.brightness << " " << c.contrast << " " << c.saturation;
        }
    }
    // These arguments would change nothing, yet a 4-bit picture must still be refused.
    WinBitmap palette(2, 2, 4, std::vector<RGBQUAD>(16).data());
    EXPECT_THROW(palette.BrightnessContrast(0, 1, 1), verbose_exception);
}

// White has full luminance and both colour parts at their neutral 128, and it must survive the
// round trip. YccToRgb takes its input packed with luminance in the lowest byte.
TEST(Arithmetic, YccTablesAndLuminanceStep) {
    BYTE ycc[3], rgb[3];
    RgbToYcc(RGB(255, 255, 255), ycc);
    EXPECT_EQ(ycc[0], 255);
    EXPECT_EQ(ycc[1], 128);
    EXPECT_EQ(ycc[2], 128);
    YccToRgb(DWORD(ycc[0]) | DWORD(ycc[1]) << 8 | DWORD(ycc[2]) << 16, rgb);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 255);
    EXPECT_EQ(rgb[2], 255);
    RgbToYcc(RGB(255, 0, 0), ycc);
    EXPECT_EQ(ycc[0], 77);
    EXPECT_EQ(ycc[2], 255);  // 128 * 255 + 32768 rounds above 65280

    WinBitmap picture(3, 1, 24);
    picture.Fill(0x00204060);
    SetPixel(picture, 2, 0, {10, 100, 50});
    const WinBitmap before(picture);
    // A step of 0.1 is about 25 of 255. Pixel 1 is expected to stay as it was while pixel 2
    // brightens; the tolerance of 1 allows for rounding in the conversions.
    picture.AdjustLuminance(0.1);
    EXPECT_EQ(PixelBytes(picture, 1, 0), PixelBytes(before, 1, 0));
    BYTE yBefore[3], yAfter[3];
    const BYTE* p = before.PixelAt(2, 0);
    const BYTE* q = picture.PixelAt(2, 0);
    RgbToYcc(RGB(p[2], p[1], p[0]), yBefore);
    RgbToYcc(RGB(q[2], q[1], q[0]), yAfter);
    EXPECT_NEAR(yAfter[0] - yBefore[0], 25, 1);

    WinBitmap grey(3, 1, 8);
    SetPixel(grey, 0, 0, {7, 7, 250});
    // Here pixel 0 keeps its 7, pixel 1 rises to 32, and 250 + 25 saturates at 255.
    grey.AdjustLuminance(0.1);
    EXPECT_EQ(PixelBytes(grey, 0, 0), (std::vector<BYTE>{7}));
    EXPECT_EQ(PixelBytes(grey, 1, 0), (std::vector<BYTE>{32}));
    EXPECT_EQ(PixelBytes(grey, 2, 0), (std::vector<BYTE>{255}));
}

TEST(Arithmetic, UnsupportedDepthsRaise) {
    WinBitmap mono(8, 8, 1);
    EXPECT_THROW(mono.Fill(0), verbose_exception);
    EXPECT_THROW(mono.AddConstant(5, 0), verbose_exception);
    EXPECT_THROW(mono.AddConstant(-5, 0), verbose_exception);
    EXPECT_THROW(mono.MulConstantUniform(5, 0), verbose_exception);
    mono.AddConstant(0, 0);  // nothing to do, no check
}
