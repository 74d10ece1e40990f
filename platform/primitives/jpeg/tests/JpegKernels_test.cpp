// Every kernel table against the scalar reference (bit-identical), and the DCT pair
// against the exact transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/primitives/jpeg/JpegPrimitives.h"

using namespace primitives::jpeg;

namespace {

// One generator serves all the tests here, so the values a test draws depend on the tests run
// before it. To repeat a failure, run the same selection.
std::mt19937 rng(1234);

int RandomInt(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

std::vector<uint8_t> RandomBytes(size_t n) {
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = uint8_t(RandomInt(0, 255));
    return v;
}

const char* Name(const Kernels* k) {
    return primitives::IsaName(k->isa);
}

// The inverse transform straight from its definition, on dequantised coefficients in natural
// order, v down and u across. The result has the level shift of 128 but is not clamped. A lone DC
// of 80 gives 80 * 0.5 / 4 + 128 = 138.
double ExactIdct(const int16_t f[64], const uint16_t q[64], int y, int x) {
    const double pi = std::acos(-1.0);
    double s = 0;
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            const double cu = u ? 1 : std::sqrt(0.5), cv = v ? 1 : std::sqrt(0.5);
            s += cu * cv * f[v * 8 + u] * q[v * 8 + u] * std::cos((2 * x + 1) * u * pi / 16) *
                 std::cos((2 * y + 1) * v * pi / 16);
        }
    return s / 4 + 128;
}

// The definition again in the other direction: samples are shifted down by 128 first, and the
// result is neither rounded nor quantised.
double ExactFdct(const uint8_t* p, int v, int u) {
    const double pi = std::acos(-1.0);
    double s = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            s += (p[y * 8 + x] - 128) * std::cos((2 * x + 1) * u * pi / 16) *
                 std::cos((2 * y + 1) * v * pi / 16);
    return s / 4 * (u ? 1 : std::sqrt(0.5)) * (v ? 1 : std::sqrt(0.5));
}

}  // namespace

// Full and reduced inverse transforms of three blocks side by side (AVX2 works on pairs):
// every table gives the reference's bytes, and the reference is within 1 of the exact
// transform, a reduced sample of the mean of the exact samples it covers.
TEST(JpegKernels, InverseDctMatchesReferenceAndExactTransform) {
    using Fn = decltype(Kernels::inverseDct);
    // Pairs an output size with a pointer to the kernel member that produces it, so one loop
    // covers the three sizes on any table.
    struct Size {
        int size;
        Fn Kernels::*kernel;
    } sizes[] = {{8, &Kernels::inverseDct}, {4, &Kernels::inverseDct4x4}, {2, &Kernels::inverseDct2x2}};
    const Kernels& ref = ScalarKernels();
    // The stride of 27 leaves three bytes after each row of 24. Whole buffers are compared, so a
    // table that writes into that gap where the reference does not is caught.
    constexpr int kBlocks = 3, kStride = 8 * kBlocks + 3;
    for (int round = 0; round < 700; ++round) {
        alignas(32) int16_t coef[64 * kBlocks] = {};
        alignas(32) uint16_t quant[64];
        // Mostly realistic blocks (dequantised values within the 8-bit range), some hostile.
        const bool hostile = round % 10 == 0;
        // Steps up to 16 with coefficients up to 60 keep a dequantised AC value within 960.
        for (int i = 0; i < 64; ++i) quant[i] = uint16_t(RandomInt(1, hostile ? 255 : 16));
        for (int k = 0; k < kBlocks; ++k) {
            int16_t* c = coef + 64 * k;
            for (int i = 0; i < 64; ++i)
                if (hostile || RandomInt(0, 3) == 0)
                    c[i] = int16_t(RandomInt(hostile ? -32768 : -60, hostile ? 32767 : 60));
            // Dividing by the step truncates toward zero, so the dequantised DC stays within -1024
            // to 1016. Those ends are -1024 / 8 + 128 = 0 and 1016 / 8 + 128 = 255, the limits of
            // a sample.
            if (!hostile) c[0] = int16_t(RandomInt(-1024, 1016) / quant[0]);
        }
        for (const Size& size : sizes) {
            const int n = size.size, span = 8 / n;
            uint8_t a[8 * kStride] = {}, b[8 * kStride] = {};
            (ref.*size.kernel)(coef, quant, a, kStride, kBlocks);
            for (const Kernels* fast : RunnableKernels()) {
                // Cleared for every table, or bytes left by the table before would hide a write
                // that this one misses.
                std::fill(b, b + sizeof b, 0);
                (fast->*size.kernel)(coef, quant, b, kStride, kBlocks);
                ASSERT_TRUE(std::equal(a, a + sizeof a, b))
                    << Name(fast) << " size " << n << " round " << round;
            }
            // Hostile blocks need only agree between the tables; the bound of 1 is not asked of
            // them.
            if (hostile) continue;
            for (int k = 0; k < kBlocks; ++k)
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x) {
                        // A reduced sample stands for span x span full ones: 2 x 2 at size 4, 4 x
                        // 4 at size 2, and the sample itself at size 8.
                        double mean = 0;
                        for (int dy = 0; dy < span; ++dy)
                            for (int dx = 0; dx < span; ++dx)
                                mean += ExactIdct(coef + 64 * k, quant, span * y + dy, span * x + dx);
                        // The clamp comes after the mean, so exact samples outside 0 to 255 still
                        // count with their full value.
                        const double exact = std::clamp(mean / (span * span), 0.0, 255.0);
                        // Blocks lie n columns apart, not 8, so at size 4 the third block starts
                        // at column 8.
                        ASSERT_LE(std::abs(a[y * kStride + n * k + x] - exact), 1.0)
                            << "size " << n << " round " << round;
                    }
        }
    }
}

TEST(JpegKernels, ForwardDctMatchesReferenceAndExactTransformWithinOne) {
    const Kernels& ref = ScalarKernels();
    constexpr int kBlocks = 3, kStride = 8 * kBlocks + 5;
    for (int round = 0; round < 700; ++round) {
        auto pixels = RandomBytes(8 * kStride);
        // The ramp rises by 3 a column and by 0 to 6 a row. Its largest value is 100 + 28 * 3 + 7
        // * 6 = 226, so the clamp does not flatten it.
        if (round % 3 == 0)  // smooth blocks as well as noise
            for (int i = 0; i < 8 * kStride; ++i)
                pixels[size_t(i)] =
                    uint8_t(std::clamp(100 + (i % kStride) * 3 + (i / kStride) * (round % 7), 0, 255));
        int16_t a[64 * kBlocks], b[64 * kBlocks];
        ref.forwardDct(pixels.data(), kStride, a, kBlocks);
        for (const Kernels* fast : RunnableKernels()) {
            fast->forwardDct(pixels.data(), kStride, b, kBlocks);
            ASSERT_TRUE(std::equal(a, a + 64 * kBlocks, b)) << Name(fast) << " round " << round;
        }
        for (int k = 0; k < kBlocks; ++k) {
            uint8_t block[64];
            // Gathers block k out of the strided rows. For k = 1 and i = 10 that is row 1, column
            // 8 + 2, thus pixel 29 + 10 = 39.
            for (int i = 0; i < 64; ++i) block[i] = pixels[size_t((i / 8) * kStride + 8 * k + i % 8)];
            for (int i = 0; i < 64; ++i)
                ASSERT_LE(std::abs(a[64 * k + i] - ExactFdct(block, i / 8, i % 8)), 1.0)
                    << "round " << round << " " << i;
        }
    }
    // A flat block of 138 gives DC 80 and no AC.
    std::vector<uint8_t> flat(64, 138);
    int16_t c[64];
    ref.forwardDct(flat.data(), 8, c, 1);
    EXPECT_EQ(c[0], 80);
    for (int i = 1; i < 64; ++i) EXPECT_EQ(c[i], 0);
}

TEST(JpegKernels, QuantisationRoundsHalfAwayFromZeroOnEveryPath) {
    for (int round = 0; round < 500; ++round) {
        uint16_t zigzag[64];
        // Every fifth round draws steps over the whole range up to 32767; the others stay within
        // the 8-bit range.
        for (auto& q : zigzag) q = uint16_t(round % 5 == 0 ? RandomInt(1, 32767) : RandomInt(1, 255));
        // Fixed entries make sure the extremes occur: a step of 1, the even step 2 that gives
        // ties, and the largest step in every other round.
        zigzag[0] = 1, zigzag[1] = 2, zigzag[63] = uint16_t(round % 2 ? 32767 : 3);
        ForwardQuantTable table;
        ForwardQuantTableInit(zigzag, table);
        int16_t coef[64], a[64], b[64];
        for (auto& c : coef) c = int16_t(RandomInt(round % 7 ? -1100 : -32768, round % 7 ? 1100 : 32767));
        // The one 16-bit value whose negation does not fit 16 bits, so a path that takes
        // magnitudes must cope with it.
        coef[5] = -32768;
        ScalarKernels().quantize(coef, table, a);
        for (const Kernels* fast : RunnableKernels()) {
            fast->quantize(coef, table, b);
            ASSERT_TRUE(std::equal(a, a + 64, b)) << Name(fast);
        }
        for (int k = 0; k < 64; ++k) {
            // Steps are given in zigzag order and coefficients lie in natural order, so k picks
            // the step and n the coefficient.
            const int n = kZigzagToNatural[k];
            const int q = zigzag[k], c = coef[n];
            // The negative side mirrors the positive one, as integer division truncates toward
            // zero. With q = 2, 3 gives (3 + 1) / 2 = 2 and -3 gives -2. An odd q has no ties:
            // with q = 3, 4 gives 1 and 5 gives 2.
            const int expected = c >= 0 ? (c + q / 2) / q : -((-c + q / 2) / q);
            ASSERT_EQ(a[n], expected) << c << " / " << q;
            ASSERT_EQ(QuantizeOne(c, table, k), expected);
        }
    }
}

TEST(JpegKernels, ColourAndSamplingMatchReference) {
    const Kernels& ref = ScalarKernels();
    // The widths lie on and around 8, 16, 32 and 64, so whole vectors, leftovers and rows shorter
    // than one vector are all met.
    for (const Kernels* table : RunnableKernels())
        for (int width : {1, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 97, 101, 130}) {
            const Kernels& fast = *table;
            SCOPED_TRACE(Name(table));
            auto y = RandomBytes(width), cb = RandomBytes(width), cr = RandomBytes(width);
            for (bool bgr : {false, true}) {
                std::vector<uint8_t> a(3 * width), b(3 * width);
                ref.yccToRgb(y.data(), cb.data(), cr.data(), a.data(), width, bgr);
                fast.yccToRgb(y.data(), cb.data(), cr.data(), b.data(), width, bgr);
                EXPECT_EQ(a, b) << width;
                std::vector<uint8_t> p[3], q[3];
                for (int i = 0; i < 3; ++i) p[i].resize(width), q[i].resize(width);
                // The pixels just produced serve as input here, passed with the opposite flag.
                // Over the two rounds both byte orders are covered in both directions.
                ref.bgrToYcc(a.data(), width, !bgr, p[0].data(), p[1].data(), p[2].data());
                fast.bgrToYcc(a.data(), width, !bgr, q[0].data(), q[1].data(), q[2].data());
                for (int i = 0; i < 3; ++i) EXPECT_EQ(p[i], q[i]);
            }
            // Source rows carry one border sample on each side.
            auto n = RandomBytes(width + 2), f = RandomBytes(width + 2);
            // Horizontal upsampling writes two samples for each one read, hence twice the width.
            std::vector<uint8_t> a(2 * width), b(2 * width);
            ref.upsampleH2V1(n.data() + 1, width, a.data());
            fast.upsampleH2V1(n.data() + 1, width, b.data());
            EXPECT_EQ(a, b);
            ref.upsampleH2V2(n.data() + 1, f.data() + 1, width, a.data());
            fast.upsampleH2V2(n.data() + 1, f.data() + 1, width, b.data());
            EXPECT_EQ(a, b);
            std::vector<uint8_t> c(width), d(width);
            for (int bias : {1, 2}) {
                ref.upsampleH1V2(n.data() + 1, f.data() + 1, width, c.data(), bias);
                fast.upsampleH1V2(n.data() + 1, f.data() + 1, width, d.data(), bias);
                EXPECT_EQ(c, d) << "bias " << bias;
            }
            // For downsampling, width counts the output samples, so the two source rows hold twice
            // as many.
            auto top = RandomBytes(2 * width), bottom = RandomBytes(2 * width);
            ref.downsampleH2V2(top.data(), bottom.data(), width, c.data());
            fast.downsampleH2V2(top.data(), bottom.data(), width, d.data());
            EXPECT_EQ(c, d);
        }
}

TEST(JpegKernels, ColourConversionKnownValues) {
    // Greys have chroma 128. Pure red gives y = 0.299 * 255 = 76, cb = 128 - 0.1687 * 255 = 85,
    // and cr = 128 + 127.5, which saturates at 255.
    struct Case {
        uint8_t r, g, b, y, cb, cr;
    } cases[] = {{255, 255, 255, 255, 128, 128}, {0, 0, 0, 0, 128, 128}, {255, 0, 0, 76, 85, 255}};
    for (const auto& c : cases) {
        const uint8_t bgr[3] = {c.b, c.g, c.r};
        uint8_t y, cb, cr;
        // The two flags have opposite senses: bytes in BGR order go in with false here and come
        // out with true below.
        ScalarKernels().bgrToYcc(bgr, 1, false, &y, &cb, &cr);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(cb, c.cb);
        EXPECT_EQ(cr, c.cr);
        uint8_t back[3];
        ScalarKernels().yccToRgb(&y, &cb, &cr, back, 1, true);
        // The way back starts from rounded and saturated values, so it cannot be exact.
        EXPECT_NEAR(back[0], c.b, 2);
        EXPECT_NEAR(back[1], c.g, 2);
        EXPECT_NEAR(back[2], c.r, 2);
    }
}

TEST(JpegKernels, QualityScaling) {
    struct Case {
        // Quality 50 keeps the 16, 75 halves it to 8, 100 brings every entry down to 1, and 1
        // drives them all to 255. Quality 0 must behave like 1.
        int quality, first, all;  // all: every entry equals this, or -1
    } cases[] = {{50, 16, -1}, {100, 1, 1}, {1, 255, 255}, {0, 255, 255}, {75, 8, -1}};
    const uint8_t base[64] = {16, 11, 12, 14, 12, 10, 16, 14};  // the first entries of the luminance table
    for (const auto& c : cases) {
        uint8_t t[64];
        std::copy(base, base + 64, t);
        // The initialiser leaves these entries at zero; they need real values for the checks over
        // the whole table.
        for (int i = 8; i < 64; ++i) t[i] = 99;
        QualityScale(t, c.quality);
        EXPECT_EQ(t[0], c.first) << c.quality;
        if (c.all >= 0) {
            for (int i = 0; i < 64; ++i) EXPECT_EQ(t[i], c.all);
        }
    }
}
