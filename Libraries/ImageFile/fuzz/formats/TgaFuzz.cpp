// Fuzz entry point of the TGAImageFile reader.
#include <cstddef>
#include <cstdint>

#include "Libraries/ImageFile/TGAImageFile.h"
#include "Libraries/ImageFile/fuzz/FuzzSink.h"

// Runs one input as a TGA picture through ReadAll at full size, where a library exception counts
// as a normal end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > fuzzing::kMaxInput) return 0;
    IFMemoryStream stream(data, UINT(size));
    TGAImageFile reader(&stream);
    fuzzing::ReadAll(reader);
    return 0;
}
