#pragma once
// The pixel size of a JPEG stream, read from its frame header. The bytes are outside data:
// every marker segment is bounds-checked.

#include <cstddef>
#include <cstdint>
#include <optional>

struct JpegSize {
    int width;
    int height;
};

// The size from the first SOFn marker, or nothing when the bytes are not a JPEG stream
// with a frame header.
std::optional<JpegSize> ReadJpegSize(const std::uint8_t* data, std::size_t size);
