/*
 * Holds the codec's shared parts that need no picture: the error texts, the process-wide memory
 * limit that AlignedBuffer checks before allocating, and the scaled standard quantisation tables.
 */
#include "imaging/jpeg/IppJpeg.h"

#include <atomic>
#include <cstring>

#include "platform/primitives/jpeg/JpegStandardTables.h"

namespace {
// Starts at 1,073,741,824 bytes, which allows a buffer of 536,870,912 int16_t. Relaxed access is
// enough because no other data is published through it.
std::atomic<size_t> memoryLimit{size_t(1) << 30};
}

// Codes 10 and 11 have no text of their own and get the default. The strings are literals, so
// callers never free them.
const wchar_t* IppJpeg::Error::Message(int code) {
    switch (code) {
        case 1:
            return L"not supported";
        case 2:
            return L"stream error";
        case 3:
            return L"out of memory";
        case 4:
            return L"marker error";
        case 5:
            return L"bad huffman table";
        case 6:
            return L"bad quantization table";
        case 7:
            return L"bad scan segment";
        case 8:
            return L"bad frame segment";
        case 9:
            return L"ipp error";
        case 12:
            return L"The image data is garbled";
        case 13:
            return L"not a JPEG stream";
        case 14:
            return L"too many scans";
        default:
            return L"unknown error";
    }
}

IppJpeg::Error::Error(int code) : verbose_exception(Message(code), "IppJpeg", "?", 0), code_(code) {}

size_t IppJpegBase::MemoryLimit() {
    return memoryLimit.load(std::memory_order_relaxed);
}
void IppJpegBase::SetMemoryLimit(size_t bytes) {
    memoryLimit.store(bytes, std::memory_order_relaxed);
}

void StandardQuantTable(int id, int quality, uint8_t out[64]) {
    // Copied first, since the scaling works in place and the shared tables must stay unscaled. Any
    // id but 0 gives chrominance.
    std::memcpy(out, id == 0 ? primitives::jpeg::kLuminanceQuant : primitives::jpeg::kChrominanceQuant, 64);
    primitives::jpeg::QualityScale(out, quality);
}
