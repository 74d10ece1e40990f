#pragma once
// Builds small placeable metafiles for tests: a white background and filled rectangles.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wmftest {

struct Rect {
    int16_t left, top, right, bottom;
    uint32_t colorref;  // 0x00bbggrr
};

inline void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x)), v.push_back(uint8_t(x >> 8));
}
inline void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, uint16_t(x)), Put16(v, uint16_t(x >> 16));
}

// A metafile of width x height logical units at `inch` units per inch, each rectangle
// drawn with a solid brush of its colour and no pen.
inline std::vector<uint8_t> MakeWmf(int16_t width, int16_t height, uint16_t inch,
                                    const std::vector<Rect>& rects) {
    std::vector<uint8_t> f;
    Put32(f, 0x9AC6CDD7);
    Put16(f, 0);
    Put16(f, 0), Put16(f, 0), Put16(f, uint16_t(width)), Put16(f, uint16_t(height));
    Put16(f, inch);
    Put32(f, 0);
    uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2) sum ^= uint16_t(f[i] | f[i + 1] << 8);
    Put16(f, sum);
    std::vector<uint8_t> records;
    auto record = [&](uint16_t function, std::vector<uint16_t> params) {
        Put32(records, uint32_t(3 + params.size()));
        Put16(records, function);
        for (uint16_t p : params) Put16(records, p);
    };
    record(0x020B, {0, 0});                               // SetWindowOrg
    record(0x020C, {uint16_t(height), uint16_t(width)});  // SetWindowExt
    record(0x01FA, {5, 0, 0, 0, 0});                      // CreatePenIndirect: null pen
    record(0x012D, {0});                                  // SelectObject pen
    uint16_t object = 1;
    for (const Rect& r : rects) {
        record(0x02FC, {0, uint16_t(r.colorref), uint16_t(r.colorref >> 16), 0});  // CreateBrushIndirect
        record(0x012D, {object});                                                  // SelectObject
        record(0x041B,
               {uint16_t(r.bottom), uint16_t(r.right), uint16_t(r.top), uint16_t(r.left)});  // Rectangle
        record(0x01F0, {object});                                                            // DeleteObject
    }
    record(0x0000, {});
    // Standard header: type 1, header words 9, version 0x300, size in words, objects, max record, 0.
    uint32_t total = uint32_t(9 + records.size() / 2);
    Put16(f, 1), Put16(f, 9), Put16(f, 0x0300), Put32(f, total), Put16(f, 2), Put32(f, 8), Put16(f, 0);
    f.insert(f.end(), records.begin(), records.end());
    return f;
}

}  // namespace wmftest
