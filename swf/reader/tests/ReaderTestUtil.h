#pragma once
// Helpers of the reader tests: hex bytes, tag bytes, movies in memory, zlib forms.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/ByteOrder.h"
#include "swf/Movie.h"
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

inline void PutU16(Bytes& b, unsigned v) {
    byteorder::AppendLE16(b, static_cast<std::uint16_t>(v));
}

// One tag: short header below 63 bytes, else long (the writer's one header writer).
inline Bytes Tag(int code, const Bytes& body, bool forceLong = false) {
    FOutputStream head;
    head.WriteTagHeader(code, body.size(), forceLong);
    Bytes b = head.GetContent();
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// An uncompressed movie: version 8, 550 x 400 pixels, 12 fps, the tags as given (End
// appended unless withEnd is false), the length field set.
inline Bytes Movie(const Bytes& tags, std::uint16_t frames = 1, bool withEnd = true) {
    Bytes b = Hex("46 57 53 08 00 00 00 00 78 00 05 5F 00 00 0F A0 00 00 0C");
    PutU16(b, frames);
    b.insert(b.end(), tags.begin(), tags.end());
    if (withEnd) PutU16(b, 0);
    byteorder::StoreLE32(b.data() + 4, static_cast<std::uint32_t>(b.size()));
    return b;
}

// The "CWS" form of an uncompressed movie, with optional bytes after the zlib stream.
inline Bytes Compress(const Bytes& fws, const Bytes& trailing = {}) {
    uLongf len = compressBound(static_cast<uLong>(fws.size() - 8));
    Bytes out(8 + len);
    std::copy(fws.begin(), fws.begin() + 8, out.begin());
    out[0] = 'C';
    compress(out.data() + 8, &len, fws.data() + 8, static_cast<uLong>(fws.size() - 8));
    out.resize(8 + len);
    out.insert(out.end(), trailing.begin(), trailing.end());
    return out;
}

// The file image of a movie written by our writer.
inline Bytes Written(FMovie& movie, int width = 11000, int height = 8000, int rate = 12) {
    FOutputStream s;
    movie.WriteMovie(s, width, height, rate);
    return s.GetContent();
}

}  // namespace swf::test

namespace swf::test {
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}  // namespace swf::test
