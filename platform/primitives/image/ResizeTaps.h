#pragma once
// The weights of separable resampling along one axis, shared by the reference and the
// vectorised resize so that both compute the same bytes.

#include <cstdint>
#include <vector>

#include "platform/primitives/image/ImagePrimitives.h"

namespace primitives::image::detail {

constexpr int kWeightBits = 14;  // weights are fixed point: 1 << 14 is 1.0

struct Taps {
    int count = 0;                      // taps per output position (even, padded with zero weights)
    std::vector<int> first;             // first source index per output position
    std::vector<std::int16_t> weights;  // count per output position, summing to 1 << 14
};

// Output positions 0 .. dstLength - 1 over source 0 .. srcLength - 1; every tap lies inside
// the source (taps beyond the edges fold onto the edge pixels).
Taps BuildTaps(int srcLength, int dstLength, Interpolation interpolation);

// Fixed-point sum to byte: (acc + half) >> 14, saturated.
inline std::uint8_t FromAccumulator(int acc) {
    acc = (acc + (1 << (kWeightBits - 1))) >> kWeightBits;
    return std::uint8_t(acc < 0 ? 0 : (acc > 255 ? 255 : acc));
}

}  // namespace primitives::image::detail
