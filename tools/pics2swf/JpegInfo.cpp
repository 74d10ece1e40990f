/*
 * Finds a JPEG picture's size without decoding it, by stepping from segment to segment until a
 * frame header turns up. Malformed or cut-off data give an empty result.
 */
#include "tools/pics2swf/JpegInfo.h"

std::optional<JpegSize> ReadJpegSize(const std::uint8_t* data, std::size_t size) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
    std::size_t p = 2;
    while (p + 4 <= size) {
        if (data[p] != 0xFF) return std::nullopt;
        const std::uint8_t marker = data[p + 1];
        if (marker == 0xFF) {  // fill byte
            ++p;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;   // end or scan before a frame header
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // segments without a length
            p += 2;
            continue;
        }
        const std::size_t length = static_cast<std::size_t>(data[p + 2]) << 8 | data[p + 3];
        // The length counts its own two bytes but not the marker. With the minimum of 7 below,
        // this check keeps data[p + 8] inside the buffer.
        if (length < 2 || p + 2 + length > size) return std::nullopt;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7) return std::nullopt;
            // Sizes are stored high byte first: 04 38 gives 4 * 256 + 56 = 1080.
            const int height = data[p + 5] << 8 | data[p + 6];
            const int width = data[p + 7] << 8 | data[p + 8];
            if (width == 0 || height == 0) return std::nullopt;
            return JpegSize{width, height};
        }
        p += 2 + length;
    }
    return std::nullopt;
}
