#pragma once
// Numbers from scripts and movies (doubles and floats that may be NaN, infinite or far out
// of range) turned into integers without undefined behaviour. Every conversion of such a
// number to an integer in the player goes through these.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace swfplayer {

// Truncated toward zero and held to [lo, hi]; NaN counts as 0, as ActionScript's ToInteger
// takes it.
template <std::integral T>
T ClampedInt(double v, T lo = std::numeric_limits<T>::lowest(), T hi = std::numeric_limits<T>::max()) {
    if (v != v) v = 0;
    if (v <= static_cast<double>(lo)) return lo;
    if (v >= static_cast<double>(hi)) return hi;
    return static_cast<T>(v);
}

// ActionScript's ToInt32: truncated and taken modulo 2^32; NaN and infinities give 0.
inline std::int32_t WrappedInt32(double v) {
    if (!std::isfinite(v)) return 0;
    constexpr double kTwo32 = 4294967296.0;
    const double m = std::fmod(std::trunc(v), kTwo32);
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::int64_t>(m < 0 ? m + kTwo32 : m)));
}

}  // namespace swfplayer
