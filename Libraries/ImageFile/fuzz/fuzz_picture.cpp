// Fuzz entry point of the GIF and WMF picture object.
#include <cstddef>
#include <cstdint>

#include "Libraries/ImageFile/fuzz/FuzzSink.h"
#include "platform/olepicture/CPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > fuzzing::kMaxInput) return 0;
    CPicture picture;
    if (picture.Load(data, UINT(size))) {
        SIZE pixels = picture.GetSizeInPixels();
        if (!picture.GetImage() || pixels.cx <= 0 || pixels.cy <= 0) __builtin_trap();
    }
    return 0;
}
