// Fuzz entry point of the check that tells a movie from another file a show names as one:
// any bytes, whole or as the start of a longer file, give a reason or none, never a crash or
// a read outside them.

#include <cstddef>
#include <cstdint>

#include "publish/MovieStart.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)CheckMovieStart(data, size, size);
    (void)CheckMovieStart(data, size, std::uint64_t(size) + 4096);
    return 0;
}
