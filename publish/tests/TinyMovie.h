#pragma once
// A small real Flash movie for the tests: a white stage of no size, one frame labelled with
// the text (so that movies differ), uncompressed ('F'), zlib-compressed ('C') or with an
// LZMA header ('Z': the header's lengths and coder properties, stand-in data after them).

#include <zlib.h>

#include <cstdint>
#include <string>

namespace publish_test {

inline std::string LE32(std::uint32_t v) {
    return {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
}

inline std::string TinyMovie(const std::string& text, char signature = 'F') {
    auto tag = [](int code, const std::string& data) {
        std::string out;
        if (data.size() < 0x3F) {
            const int header = code << 6 | int(data.size());
            out = {char(header & 0xFF), char(header >> 8)};
        } else {
            const int header = code << 6 | 0x3F;
            out = std::string{char(header & 0xFF), char(header >> 8)} + LE32(std::uint32_t(data.size()));
        }
        return out + data;
    };
    const std::string body = std::string{0x00, 0x00, 0x0C, 0x01, 0x00} + tag(9, "\xFF\xFF\xFF") +
                             tag(43, text + std::string(1, '\0')) + tag(1, "") + tag(0, "");
    const std::string head = std::string{signature, 'W', 'S', 6} + LE32(std::uint32_t(8 + body.size()));
    if (signature == 'C') {
        uLongf packed = compressBound(uLong(body.size()));
        std::string out(packed, '\0');
        compress(reinterpret_cast<Bytef*>(out.data()), &packed, reinterpret_cast<const Bytef*>(body.data()),
                 uLong(body.size()));
        out.resize(packed);
        return head + out;
    }
    if (signature == 'Z') {
        const std::string data = "stand-in LZMA data";
        return head + LE32(std::uint32_t(data.size())) + std::string{0x5D, 0x00, 0x00, 0x10, 0x00} + data;
    }
    return head + body;
}

}  // namespace publish_test
