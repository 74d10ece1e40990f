/*
 * Reads and writes booleans and list counts, choosing the boolean width by the build that wrote
 * the file.
 */
#include "showcore/ShowArchive.h"

#include <algorithm>

void ReadArchiveBool(CArchive& ar, bool& value, const ShowArchiveContext& context) {
    if (context.LegacyBools()) {
        DWORD wide = 0;
        ar >> wide;
        value = wide != 0;
    } else {
        BYTE narrow = 0;
        ar >> narrow;
        value = narrow != 0;
    }
}

void WriteArchiveBool(CArchive& ar, bool value) {
    ar << BYTE(value ? 1 : 0);
}

std::uint32_t ReadArchiveCount(CArchive& ar, std::size_t minBytesPerElement) {
    DWORD count = 0;
    ar >> count;
    const std::uint64_t perElement = std::max<std::size_t>(minBytesPerElement, 1);
    // Multiplied in 64 bits: 0x40000000 elements of 4 bytes would wrap to 0 in 32 bits and pass.
    if (std::uint64_t(count) * perElement > ar.BytesLeft())
        throw CArchiveException(CArchiveException::badClass, "list count larger than the file");
    return count;
}
