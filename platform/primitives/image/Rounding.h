#pragma once
// Rounding and saturation shared by the reference and the vectorised primitives, so both
// give the same bytes.

#include <cstdint>

namespace primitives::image::detail {

// v / 2^s rounded to nearest, halves to even (s = 0: v).
inline int ShiftRoundEven(int v, int s) {
    if (s <= 0) return v;
    const int q = v >> s;
    const int rem = v & ((1 << s) - 1);
    const int half = 1 << (s - 1);
    return q + ((rem > half) | ((rem == half) & (q & 1)));
}

inline std::uint8_t Saturate(int v) {
    return std::uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// t / 255 rounded to nearest, for 0 <= t <= 255 * 255.
inline int Div255(int t) {
    t += 128;
    return (t + (t >> 8)) >> 8;
}

}  // namespace primitives::image::detail
