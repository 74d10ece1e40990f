#pragma once
// The example tables published with the JPEG format, which nearly every baseline encoder
// and every baseline codec of the system use: the luminance and chrominance quantisation
// tables in zigzag order, and the four Huffman tables (DC and AC, luminance and
// chrominance) as 16 counts followed by their symbols.

#include <cstdint>

namespace primitives::jpeg {

extern const uint8_t kLuminanceQuant[64];    // zigzag order
extern const uint8_t kChrominanceQuant[64];  // zigzag order

struct StandardHuffman {
    const uint8_t* counts;   // 16 entries: codes of length 1..16
    const uint8_t* symbols;  // sum of the counts entries
    int symbolCount;
};
extern const StandardHuffman kLuminanceDc;
extern const StandardHuffman kChrominanceDc;
extern const StandardHuffman kLuminanceAc;
extern const StandardHuffman kChrominanceAc;

}  // namespace primitives::jpeg
