// Fuzz entry point of the IconImageFile reader.
#include <cstddef>
#include <cstdint>

#include "Libraries/ImageFile/IconImageFile.h"
#include "Libraries/ImageFile/fuzz/FuzzSink.h"

// Skips oversized inputs, then lets ReadAll open the icon and decode it into plain memory at full
// size, swallowing only library exceptions.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > fuzzing::kMaxInput) return 0;
    IFMemoryStream stream(data, UINT(size));
    IconImageFile reader(&stream);
    fuzzing::ReadAll(reader);
    return 0;
}
