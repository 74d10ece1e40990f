#pragma once
// For the decoders' tests: a progressive JPEG made into one of many scans, as a hostile file
// is made. Its first three AC scans (of one band each, a component each) come again, times
// more, before its end: each a few bytes for a picture of one colour (end-of-band runs), each
// a pass over its component for a decoder.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jpegscans {

inline std::vector<std::uint8_t> RepeatFirstAcScans(const std::vector<std::uint8_t>& jpeg, int times) {
    std::vector<std::uint8_t> scans;
    int taken = 0;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at + 1] != 0xD9) {
        std::size_t end = at + 2 + (std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
        if (jpeg[at + 1] == 0xDA) {
            const std::size_t band = at + 5 + 2 * std::size_t(jpeg[at + 4]);  // Ss, Se, Ah:Al
            const bool firstAc = band + 2 < jpeg.size() && jpeg[band] > 0 && (jpeg[band + 2] >> 4) == 0;
            // The coded data run to the next marker that is not a restart marker.
            while (end + 1 < jpeg.size() &&
                   !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 && (jpeg[end + 1] & 0xF8) != 0xD0))
                ++end;
            if (firstAc && taken++ < 3) scans.insert(scans.end(), jpeg.begin() + at, jpeg.begin() + end);
        }
        at = end;
    }
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(at));
    for (int i = 0; i < times; ++i) out.insert(out.end(), scans.begin(), scans.end());
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

}  // namespace jpegscans
