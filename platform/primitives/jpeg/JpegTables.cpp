// Zigzag order and quantisation tables.
#include <algorithm>

#include "platform/primitives/jpeg/JpegPrimitives.h"

namespace primitives::jpeg {

// The last 16 entries let a decoder that runs past position 63 on bad data write harmlessly.
const uint8_t kZigzagToNatural[64 + 16] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                           12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                           35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                           58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
                                           63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

// Works in place. At quality 75 the scale is 50, so 16 becomes 850 / 100 = 8; at 100 the scale is
// 0 and every entry ends at the lower limit 1.
void QualityScale(uint8_t table[64], int quality) {
    if (quality < 1) quality = 1;
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    for (int i = 0; i < 64; ++i) table[i] = uint8_t(std::clamp((table[i] * scale + 50) / 100, 1, 255));
}

void InverseQuantTable(const uint8_t zigzag[64], uint16_t natural[64]) {
    for (int k = 0; k < 64; ++k) natural[kZigzagToNatural[k]] = zigzag[k];
}

void ForwardQuantTableInit(const uint16_t zigzag[64], ForwardQuantTable& table) {
    for (int k = 0; k < 64; ++k) {
        // A zero divisor counts as 1, which keeps the divisions below defined.
        const uint32_t q = std::max<uint16_t>(zigzag[k], 1);
        table.divisor[k] = uint16_t(q);
        // The added 1 makes exact multiples come out right: for q = 3, 3 * 1431655766 >> 32 is 1,
        // while 1431655765 would give 0.
        table.reciprocal[k] = (uint64_t(1) << 32) / q + 1;
        const int n = kZigzagToNatural[k];
        const uint32_t q15 = std::min<uint32_t>(q, 32767);
        table.naturalDivisor[n] = uint16_t(q15);
        // A divisor of 1 gives 65536, which would wrap to 0 in 16 bits, hence the cap.
        table.naturalReciprocal[n] = uint16_t(std::min<uint32_t>(65536 / q15, 0xFFFF));
        table.naturalHalf[n] = uint16_t(q15 >> 1);
    }
}

}  // namespace primitives::jpeg
