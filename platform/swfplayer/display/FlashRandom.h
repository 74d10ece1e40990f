#pragma once
// The generator behind BitmapData's noise, perlinNoise and pixelDissolve: the minimal
// standard one (multiplier 16807, modulus 2^31 - 1), seeded as Flash seeds it.

#include <cstdint>

namespace swfplayer {

class FlashRandom {
  public:
    static constexpr std::int32_t kModulus = 2147483647;

    explicit FlashRandom(std::int32_t seed) {
        if (seed <= 0) seed = -(seed % (kModulus - 1)) + 1;
        if (seed > kModulus - 1) seed = kModulus - 1;
        seed_ = seed;
    }
    std::int32_t Next() {
        // Schrage's method: 16807 * seed mod m without overflow.
        std::int32_t r = 16807 * (seed_ % 127773) - 2836 * (seed_ / 127773);
        if (r <= 0) r += kModulus;
        seed_ = r;
        return r;
    }

  private:
    std::int32_t seed_;
};

}  // namespace swfplayer
