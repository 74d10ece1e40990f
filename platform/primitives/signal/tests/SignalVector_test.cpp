/*
 * Checks the sample operations and dot products in two ways: kernel tables against the scalar
 * table on generated data, and the public functions against small tables of hand-worked values.
 * Integer operations and float conversion must match exactly, while dot products may differ
 * slightly between tables. The random data uses fixed seeds, so a failure can be repeated.
 */
#include "platform/primitives/signal/SignalVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/primitives/signal/SignalKernels.h"

using primitives::AddHalf16s;
using primitives::AddSat16s_I;
using primitives::MulC16s_ISfs;

namespace {

// Both ends of the distribution are included, so the whole 16-bit range can occur.
std::vector<std::int16_t> Random(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(-32768, 32767);
    std::vector<std::int16_t> v(n);
    for (auto& s : v) s = static_cast<std::int16_t>(d(rng));
    // Extremes, where saturation and rounding differ between careless variants.
    if (n > 2) v[0] = -32768, v[1] = 32767;
    return v;
}

}  // namespace

// Every kernel table gives exactly the scalar reference's samples, tails included, and the
// entry points use the active table.
TEST(SignalVector, KernelTablesMatchScalarReference) {
    namespace signal = primitives::signal;
    const signal::Kernels& ref = signal::ScalarKernels();
    // The lengths surround the eight-sample block of the vector loops: 7 runs just the tail, 8
    // just one block, 9 both, 31 three blocks and a tail of 7. Length 0 must touch nothing.
    for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 31u, 33u, 1000u}) {
        auto a = Random(n, 1 + unsigned(n));
        auto b = Random(n, 100 + unsigned(n));
        // Addition works in place, so each run starts from a fresh copy of b. From length 3 up, a
        // and b both begin with -32768 and 32767, so the first two sums saturate in opposite
        // directions.
        auto sumRef = b;
        ref.addSat(a.data(), sumRef.data(), n);
        std::vector<std::int16_t> halfRef(n);
        ref.addHalf(a.data(), b.data(), halfRef.data(), n);
        std::vector<float> fRef(n);
        ref.convert(a.data(), fRef.data(), n);
        for (const signal::Kernels* k : signal::RunnableKernels()) {
            const char* name = primitives::IsaName(k->isa);
            auto sum = b;
            k->addSat(a.data(), sum.data(), n);
            EXPECT_EQ(sum, sumRef) << n << " " << name;
            std::vector<std::int16_t> half(n);
            k->addHalf(a.data(), b.data(), half.data(), n);
            EXPECT_EQ(half, halfRef) << n << " " << name;
            std::vector<float> f(n);
            k->convert(a.data(), f.data(), n);
            // Exact comparison of floats is right here, since a float represents each 16-bit
            // integer exactly.
            EXPECT_EQ(f, fRef) << n << " " << name;
        }
        auto sum = b;
        // Goes through the active table, after the loop has tried the tables one by one.
        AddSat16s_I(a.data(), sum.data(), n);
        EXPECT_EQ(sum, sumRef) << n;
    }
}

TEST(SignalVector, SaturatingAndRoundedArithmetic) {
    // sat is the clamped sum and half the mean with ties to even. In the last row 301 / 2 = 150.5
    // goes to 150; in the third the sum is -1 and its half, -0.5, goes to 0.
    struct Case {
        std::int16_t a, b, sat, half;
    } cases[] = {
        {32767, 32767, 32767, 32767},
        {-32768, -32768, -32768, -32768},
        {32767, -32768, -1, 0},
        {3, 0, 3, 2},     // 1.5 -> 2 (ties to even)
        {1, 0, 1, 0},     // 0.5 -> 0
        {-1, 0, -1, 0},   // -0.5 -> 0
        {-3, 0, -3, -2},  // -1.5 -> -2
        {100, 201, 301, 150},
    };
    for (const auto& c : cases) {
        // dst starts as b because the sum replaces its second operand. A count of 1 is below the
        // block size, so vector implementations reach these cases in their tail loops.
        std::int16_t dst = c.b, mean = 0;
        AddSat16s_I(&c.a, &dst, 1);
        AddHalf16s(&c.a, &c.b, &mean, 1);
        EXPECT_EQ(dst, c.sat) << c.a << "+" << c.b;
        EXPECT_EQ(mean, c.half) << c.a << "," << c.b;
    }
}

TEST(SignalVector, ScaledMultiplyRoundsAndSaturates) {
    // At scale 14 a value of 16384 means a gain of 1. For 8192 and 5 the product is 40960, or 2.5
    // * 16384, a tie that goes to the even 2.
    struct Case {
        std::int32_t value;
        std::int16_t in, out;
    } cases[] = {
        {8192, 1000, 500},        // gain 0.5
        {8192, 3, 2},             // 1.5 -> 2
        {8192, 5, 2},             // 2.5 -> 2
        {8192, -3, -2},           // -1.5 -> -2
        {16384, -32768, -32768},  // unity
        {32768, 20000, 32767},    // gain 2.0 saturates instead of wrapping
        {49152, -20000, -32768},  // gain 3.0
        {49152, 100, 300},
        {0, 12345, 0},
    };
    for (const auto& c : cases) {
        std::int16_t s = c.in;
        MulC16s_ISfs(c.value, &s, 1, 14);
        EXPECT_EQ(s, c.out) << c.value << " x " << c.in;
    }
}

TEST(SignalVector, InterleaveRoundTrip) {
    auto l = Random(37, 5), r = Random(37, 6);
    std::vector<std::int16_t> both(74), l2(37), r2(37);
    primitives::Interleave16s(l.data(), r.data(), both.data(), 37);
    // The two layout checks are needed because a round trip alone would also pass if both
    // functions swapped the channels. Sample 73 is the right one of frame 36, at 2 * 36 + 1.
    EXPECT_EQ(both[0], l[0]);
    EXPECT_EQ(both[73], r[36]);
    primitives::Deinterleave16s(both.data(), l2.data(), r2.data(), 37);
    EXPECT_EQ(l2, l);
    EXPECT_EQ(r2, r);
}

// Every dot-product kernel agrees with the scalar reference, and each table's row form
// sums in the order of its two-channel form.
TEST(SignalVector, DotKernelsAgreeWithScalar) {
    namespace signal = primitives::signal;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    // Five rows with stride 30 start at 0 to 120, and the last reads 256 values up to index 375,
    // the end of a.
    std::vector<float> c(256), a(256 + 3 * 40), b(a.size());
    // Coefficients are kept within 1/64, so a product with a full-scale sample stays within 512
    // and the absolute tolerance below is meaningful.
    for (auto& v : c) v = d(rng) / 64;
    for (auto& v : a) v = d(rng) * 32768;
    for (auto& v : b) v = d(rng) * 32768;
    float refA[5], refB[5];
    // Five rows leave one over after groups of four or pairs, so the AVX2 forms also go through
    // their single-row remainder code.
    signal::ScalarKernels().row2(c.data(), 256, a.data(), b.data(), 30, 5, refA, refB);
    for (const signal::Kernels* k : signal::RunnableKernels()) {
        const char* name = primitives::IsaName(k->isa);
        float outA[5], outB[5], outRow[5];
        k->row2(c.data(), 256, a.data(), b.data(), 30, 5, outA, outB);
        k->row(c.data(), 256, a.data(), 30, 5, outRow);
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(outA[i], refA[i], 0.05f) << name << " " << i;
            EXPECT_NEAR(outB[i], refB[i], 0.05f) << name << " " << i;
            EXPECT_EQ(outRow[i], outA[i]) << name << " " << i;  // one summation order per table
        }
    }
}
