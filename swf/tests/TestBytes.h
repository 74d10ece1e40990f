#pragma once
// Byte helpers shared by the SWF writer tests.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "swf/OutputStream.h"

namespace swf::test {

using Bytes = std::vector<std::uint8_t>;

// "46 57 53" -> {0x46, 0x57, 0x53}
inline Bytes Hex(const std::string& text) {
    Bytes out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte) out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

inline std::string ToHex(const Bytes& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The content of a stream as spaced hex, for readable failures.
inline std::string HexOf(const FOutputStream& s) {
    return ToHex(s.GetContent());
}

template <class F>
std::string Written(F&& write) {
    FOutputStream s;
    write(s);
    return HexOf(s);
}

}  // namespace swf::test
