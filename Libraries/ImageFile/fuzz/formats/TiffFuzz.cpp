// Fuzz entry point of the TiffImageFile reader.
#include <cstddef>
#include <cstdint>

#include "Libraries/ImageFile/TiffImageFile.h"
#include "Libraries/ImageFile/fuzz/FuzzSink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > fuzzing::kMaxInput) return 0;
    IFMemoryStream stream(data, UINT(size));
    TiffImageFile reader(&stream);
    // A quarter of the inputs each whole, at 1/2, 1/4 and 1/8.
    fuzzing::ReadAll(reader, 1 << (size % 4));
    return 0;
}
