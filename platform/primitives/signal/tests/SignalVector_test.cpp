#include "platform/primitives/signal/SignalVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using primitives::AddHalf16s;
using primitives::AddSat16s_I;
using primitives::MulC16s_ISfs;

namespace {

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

// The chosen variant must give exactly the scalar reference's samples, tails included.
TEST(SignalVector, ChosenVariantMatchesScalarReference) {
    for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 31u, 33u, 1000u}) {
        auto a = Random(n, 1 + unsigned(n));
        auto b = Random(n, 100 + unsigned(n));
        auto sum = b, sumRef = b;
        AddSat16s_I(a.data(), sum.data(), n);
        primitives::scalar::AddSat16s_I(a.data(), sumRef.data(), n);
        EXPECT_EQ(sum, sumRef) << n << " " << primitives::SignalVariant();

        std::vector<std::int16_t> half(n), halfRef(n);
        AddHalf16s(a.data(), b.data(), half.data(), n);
        primitives::scalar::AddHalf16s(a.data(), b.data(), halfRef.data(), n);
        EXPECT_EQ(half, halfRef) << n;

        std::vector<float> f(n), fRef(n);
        primitives::Convert16s32f(a.data(), f.data(), n);
        primitives::scalar::Convert16s32f(a.data(), fRef.data(), n);
        EXPECT_EQ(f, fRef) << n;
    }
}

TEST(SignalVector, SaturatingAndRoundedArithmetic) {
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
        std::int16_t dst = c.b, mean = 0;
        AddSat16s_I(&c.a, &dst, 1);
        AddHalf16s(&c.a, &c.b, &mean, 1);
        EXPECT_EQ(dst, c.sat) << c.a << "+" << c.b;
        EXPECT_EQ(mean, c.half) << c.a << "," << c.b;
    }
}

TEST(SignalVector, ScaledMultiplyRoundsAndSaturates) {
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
    EXPECT_EQ(both[0], l[0]);
    EXPECT_EQ(both[73], r[36]);
    primitives::Deinterleave16s(both.data(), l2.data(), r2.data(), 37);
    EXPECT_EQ(l2, l);
    EXPECT_EQ(r2, r);
}
