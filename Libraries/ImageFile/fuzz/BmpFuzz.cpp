// Fuzz entry point of the BMPImageFile reader.
#include <cstddef>
#include <cstdint>

#include "Libraries/ImageFile/BMPImageFile.h"
#include "Libraries/ImageFile/fuzz/FuzzSink.h"

// Feeds one input through the BMP reader's open and read steps; library exceptions end quietly in
// ReadAll, anything else surfaces.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > fuzzing::kMaxInput) return 0;
    IFMemoryStream stream(data, UINT(size));
    BMPImageFile reader(&stream);
    fuzzing::ReadAll(reader);
    return 0;
}
