#pragma once
// The example tables of ITU-T T.81 Annex K that every baseline codec of the system uses:
// quantisation tables K.1 (luminance) and K.2 (chrominance) in zigzag order, and the
// Huffman tables K.3 to K.6 as 16 counts followed by their symbols.

#include <cstdint>

namespace primitives::jpeg {

extern const uint8_t kLuminanceQuant[64];    // K.1, zigzag order
extern const uint8_t kChrominanceQuant[64];  // K.2, zigzag order

struct StandardHuffman {
    const uint8_t* counts;   // 16 entries: codes of length 1..16
    const uint8_t* symbols;  // sum of the counts entries
    int symbolCount;
};
extern const StandardHuffman kLuminanceDc;    // K.3
extern const StandardHuffman kChrominanceDc;  // K.4
extern const StandardHuffman kLuminanceAc;    // K.5
extern const StandardHuffman kChrominanceAc;  // K.6

}  // namespace primitives::jpeg
