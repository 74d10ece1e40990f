/*
 * Builds PNG streams in memory from a list of chunks. Ihdr, Deflate and Text produce payloads, the
 * caller pairs each with a type name, and MakePng writes the signature and frames the chunks in
 * the order given. Nothing is validated, so the test itself must supply a sensible order and a
 * closing IEND.
 */
#pragma once
// Hand-made PNG files for tests: chunks with their CRC, zlib-compressed rows.

#include <zlib.h>

#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace pngtest {

struct Chunk {
    std::string type;
    std::vector<BYTE> data;
};

inline void PutBE32(std::vector<BYTE>& v, unsigned x) {
    v.insert(v.end(), {BYTE(x >> 24), BYTE(x >> 16), BYTE(x >> 8), BYTE(x)});
}

inline std::vector<BYTE> Ihdr(unsigned width, unsigned height, int depth, int colorType, int interlace = 0) {
    std::vector<BYTE> d;
    PutBE32(d, width), PutBE32(d, height);
    d.insert(d.end(), {BYTE(depth), BYTE(colorType), 0, 0, BYTE(interlace)});
    return d;
}

// Rows already carrying their filter bytes, compressed.
inline std::vector<BYTE> Deflate(const std::vector<BYTE>& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<BYTE> out(size);
    // size goes in as the buffer's capacity and comes back as the compressed length, hence the
    // trim below.
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

inline std::vector<BYTE> MakePng(const std::vector<Chunk>& chunks) {
    std::vector<BYTE> f = {137, 80, 78, 71, 13, 10, 26, 10};
    for (const Chunk& c : chunks) {
        PutBE32(f, unsigned(c.data.size()));
        // The CRC covers type and data but not the length, so those two are joined first.
        std::vector<BYTE> body(c.type.begin(), c.type.end());
        body.insert(body.end(), c.data.begin(), c.data.end());
        f.insert(f.end(), body.begin(), body.end());
        PutBE32(f, unsigned(crc32(0, body.data(), uInt(body.size()))));
    }
    return f;
}

inline std::vector<BYTE> Text(const std::string& s) {
    return std::vector<BYTE>(s.begin(), s.end());
}

}  // namespace pngtest
