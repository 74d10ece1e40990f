#pragma once
// Conversions of computed real values to stored integers. Values come from files and
// dialogs, so a result outside the integer's range is clamped rather than left undefined.

#include <cmath>
#include <cstdint>
#include <limits>

// Truncation toward zero, clamped to the range of T; NaN gives 0.
template <class T = std::int32_t>
T TruncClamp(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lo = double(std::numeric_limits<T>::lowest());
    constexpr double hi = double(std::numeric_limits<T>::max());
    if (value <= lo) return std::numeric_limits<T>::lowest();
    if (value >= hi) return std::numeric_limits<T>::max();
    return T(value);
}

// An integer result clamped to the range of a 32-bit LONG.
inline std::int32_t ClampLong(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(value);
}
