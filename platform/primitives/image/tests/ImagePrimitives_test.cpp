/*
 * Runs the public image functions on pictures small enough to work out by hand. Results are
 * compared byte for byte where the rounding is fixed, and within a tolerance where colour
 * conversion or heavy shrinking loses precision. Each test builds its own buffers, calls the
 * functions and inspects the output, so no state passes between tests and their order is free.
 * Some pictures carry an alpha or padding byte that reveals a write outside the part a call may
 * change.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/primitives/image/ImagePrimitives.h"

namespace pi = primitives::image;
using pi::Byte;

// The scale divides by a power of two with ties to even: 3 / 2 = 1.5 gives 2, and 5 / 2 = 2.5 also
// gives 2. Subtraction takes the constant from the pixel, so 10 - 20 stops at 0.
TEST(ImagePrimitives, ArithmeticRoundsHalvesToEvenAndSaturates) {
    struct Case {
        int op;  // 0 add, 1 sub, 2 mul
        Byte pixel, constant;
        int scale;
        Byte expected;
    } cases[] = {
        {0, 250, 10, 0, 255},  {0, 3, 0, 1, 2},  {0, 5, 0, 1, 2},  {1, 10, 20, 0, 0},   {1, 30, 20, 1, 5},
        {2, 255, 255, 8, 254}, {2, 1, 32, 6, 0}, {2, 3, 32, 6, 2}, {2, 200, 2, 0, 255}, {2, 100, 64, 6, 100},
    };
    for (const Case& c : cases) {
        Byte pixel[4] = {c.pixel, c.pixel, c.pixel, 77};
        const Byte constants[3] = {c.constant, c.constant, c.constant};
        const auto op = c.op == 0 ? pi::AddC : c.op == 1 ? pi::SubC : pi::MulC;
        // Source and result share one buffer. Three constants suffice for four channels because
        // alpha takes none.
        op(constants, 4, pixel, 4, pi::Size{1, 1}, c.scale);
        EXPECT_EQ(pixel[0], c.expected) << c.op << " " << int(c.pixel) << " " << int(c.constant);
        EXPECT_EQ(pixel[3], 77);  // alpha untouched
    }
}

TEST(ImagePrimitives, PremultiplyAndCompose) {
    Byte pixel[4] = {200, 100, 50, 128};
    pi::AlphaPremul(pixel, 4, pi::Size{1, 1});
    EXPECT_EQ(std::vector<Byte>(pixel, pixel + 4), (std::vector<Byte>{100, 50, 25, 128}));
    const Byte white[4] = {255, 255, 255, 0};
    Byte out[4];
    // The lower colour counts as already premultiplied, so its zero alpha does not hide it: 100 +
    // 255 * (255 - 128) / 255 = 227.
    pi::AlphaCompOver(pixel, 4, white, 4, out, 4, pi::Size{1, 1});
    EXPECT_EQ(std::vector<Byte>(out, out + 4), (std::vector<Byte>{227, 177, 152, 128}));
    // Opaque over anything is itself; transparent black over anything leaves it.
    const Byte opaque[4] = {1, 2, 3, 255}, clear[4] = {0, 0, 0, 0}, under[4] = {9, 8, 7, 6};
    pi::AlphaCompOver(opaque, 4, under, 4, out, 4, pi::Size{1, 1});
    EXPECT_EQ(std::vector<Byte>(out, out + 4), (std::vector<Byte>{1, 2, 3, 255}));
    pi::AlphaCompOver(clear, 4, under, 4, out, 4, pi::Size{1, 1});
    EXPECT_EQ(std::vector<Byte>(out, out + 4), (std::vector<Byte>{9, 8, 7, 6}));
}

TEST(ImagePrimitives, ResizeKeepsFlatPicturesFlat) {
    for (auto interpolation : {pi::Interpolation::Nearest, pi::Interpolation::Cubic,
                               pi::Interpolation::Lanczos, pi::Interpolation::Supersample}) {
        // Width shrinks while height grows, so one call covers both directions. Weights that do
        // not sum to one could shift the value away from 93.
        std::vector<Byte> src(40 * 30 * 3, 93), dst(17 * 71 * 3, 0);
        pi::Resize(src.data(), 40 * 3, {40, 30}, dst.data(), 17 * 3, {17, 71}, 3, interpolation);
        for (Byte b : dst) ASSERT_EQ(b, 93);
    }
}

TEST(ImagePrimitives, FilterWindowAndDivisor) {
    // 3 x 1 kernel (1, 2, 3) with anchor 0: out(x) = src(x) * 3 + src(x + 1) * 2 + src(x + 2) * 1.
    const Byte src[5] = {10, 20, 30, 40, 50};
    Byte dst[3] = {};
    const std::int32_t kernel[3] = {1, 2, 3};
    ASSERT_TRUE(pi::Filter(src, 5, dst, 3, pi::Size{3, 1}, kernel, pi::Size{3, 1}, 0, 0, 6));
    // (100 + 3) / 6 = 17: half the divisor is added so that the integer division rounds.
    EXPECT_EQ(dst[0], (10 * 3 + 20 * 2 + 30 + 3) / 6);
    EXPECT_EQ(dst[2], (30 * 3 + 40 * 2 + 50 + 3) / 6);
    // A zero divisor is reported through the return value.
    EXPECT_FALSE(pi::Filter(src, 5, dst, 3, pi::Size{3, 1}, kernel, pi::Size{3, 1}, 0, 0, 0));
}

TEST(ImagePrimitives, MirrorAndTranspose) {
    // 3 x 2 one-channel picture: rows (1 2 3), (4 5 6).
    const std::vector<Byte> picture = {1, 2, 3, 0, 4, 5, 6, 0};
    struct Case {
        pi::Axis axis;
        std::vector<Byte> expected;
    } cases[] = {{pi::Axis::Horizontal, {4, 5, 6, 0, 1, 2, 3, 0}},
                 {pi::Axis::Vertical, {3, 2, 1, 0, 6, 5, 4, 0}},
                 {pi::Axis::Both, {6, 5, 4, 0, 3, 2, 1, 0}}};
    for (const Case& c : cases) {
        std::vector<Byte> data = picture;
        // Horizontal exchanges rows and Vertical exchanges columns. The fourth byte of a row is
        // padding and has to stay where it is.
        pi::Mirror(data.data(), 4, pi::Size{3, 2}, 1, c.axis);
        EXPECT_EQ(data, c.expected);
    }
    std::vector<Byte> transposed(3 * 4, 0);
    // The size passed is the source's, so the result has 3 rows of 2 pixels, padded to a step of
    // 4.
    pi::Transpose(picture.data(), 4, transposed.data(), 4, pi::Size{3, 2}, 1);
    EXPECT_EQ(transposed, (std::vector<Byte>{1, 4, 0, 0, 2, 5, 0, 0, 3, 6, 0, 0}));
}

TEST(ImagePrimitives, HlsRoundTripAndGrey) {
    const Byte bgr[5 * 3] = {0, 0, 255, 10, 200, 30, 255, 255, 255, 40, 40, 40, 90, 20, 200};
    Byte h[5], l[5], s[5], back[15];
    pi::BGRToHLS(bgr, 3, h, l, s, nullptr, 5);
    EXPECT_EQ(s[2], 0);
    EXPECT_EQ(l[2], 255);
    pi::HLSToBGR(h, l, s, nullptr, back, 3, 5);
    // Hue, lightness and saturation are held in 8 bits, so the way back may miss by a few levels.
    for (int i = 0; i < 15; ++i) EXPECT_NEAR(back[i], bgr[i], 3) << i;
    // Without saturation the hue must have no effect, and all three channels come out equal.
    std::fill(s, s + 5, 0);
    pi::HLSToBGR(h, l, s, nullptr, back, 3, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(back[3 * i], back[3 * i + 1]);
        EXPECT_EQ(back[3 * i], back[3 * i + 2]);
    }
}

TEST(ImagePrimitives, MeanAndStandardDeviation) {
    const Byte data[4] = {0, 10, 20, 30};
    double mean, dev;
    pi::MeanStdDev(data, 4, pi::Size{4, 1}, 1, &mean, &dev);
    EXPECT_DOUBLE_EQ(mean, 15.0);
    // The divisor is the number of pixels, not one less: sqrt((225 + 25 + 25 + 225) / 4) =
    // 11.1803.
    EXPECT_NEAR(dev, 11.1803, 1e-3);
}

TEST(ImagePrimitives, ExtremeShrinkingKeepsTheAverage) {
    // 6000 source pixels under one output pixel: the weights must still add up.
    const int width = 6000;
    std::vector<Byte> src(std::size_t(width) * 4);
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < 4; ++c) src[std::size_t(4 * x + c)] = Byte(x % 2 ? 200 : 100);
    // Nearest is left out because it picks a single pixel, 100 or 200, and not the average.
    for (auto interpolation :
         {pi::Interpolation::Supersample, pi::Interpolation::Cubic, pi::Interpolation::Lanczos}) {
        Byte dst[4] = {};
        pi::Resize(src.data(), width * 4, {width, 1}, dst, 4, {1, 1}, 4, interpolation);
        EXPECT_NEAR(dst[0], 150, 2);
    }
}
