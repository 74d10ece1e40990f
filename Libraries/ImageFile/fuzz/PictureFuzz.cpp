// Fuzz entry point of the GIF and WMF picture object.
#include <cstddef>
#include <cstdint>

#include "Libraries/ImageFile/fuzz/FuzzSink.h"
#include "platform/olepicture/CPicture.h"

namespace {
// The pixels a picture declares: the logical screen of a GIF, the frame of a placeable WMF
// at 96 dots per inch. Pictures past the fuzzing cap are not drawn here.
long long DeclaredPixels(const std::uint8_t* d, std::size_t size) {
    if (size >= 10 && d[0] == 'G') return static_cast<long long>(d[6] | d[7] << 8) * (d[8] | d[9] << 8);
    if (size >= 16 && d[0] == 0xD7) {
        auto s16 = [&](int at) { return int(std::int16_t(d[at] | d[at + 1] << 8)); };
        int inch = d[14] | d[15] << 8;
        if (inch == 0) return 0;
        return static_cast<long long>(s16(10) - s16(6)) * 96 / inch *
               (static_cast<long long>(s16(12) - s16(8)) * 96 / inch);
    }
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > fuzzing::kMaxInput) return 0;
    if (DeclaredPixels(data, size) > fuzzing::kMaxFuzzPixels) return 0;
    CPicture picture;
    SIZE measured{};
    const bool measures = picture.MeasureGif(data, UINT(size), measured);
    // A quarter of the inputs each whole, at 1/2, 1/4 and 1/8.
    const int reduction = 1 << (size % 4);
    if (picture.Load(data, UINT(size), reduction)) {
        SIZE pixels = picture.GetSizeInPixels();
        if (!picture.GetImage() || pixels.cx <= 0 || pixels.cy <= 0) __builtin_trap();
        // A GIF loads at the size its headers give, reduced.
        if (measures && (pixels.cx != measured.cx || pixels.cy != measured.cy ||
                         picture.GetImage()->width() != (measured.cx + reduction - 1) / reduction))
            __builtin_trap();
    }
    return 0;
}
