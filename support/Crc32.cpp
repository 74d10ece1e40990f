/*
 * Runs bytes through a CRC register with a lookup table, carrying the register over between Update
 * calls so that data can arrive in pieces.
 */
#include "support/Crc32.h"

#include <array>

namespace {
using Table = std::array<std::uint32_t, 256>;

Table BuildTable() {
    Table table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // For i = 128, seven shifts leave 1 and the eighth gives 0xEDB88320.
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

const Table& GetTable() {
    static const Table table = BuildTable();  // thread-safe first use
    return table;
}
}  // namespace

std::uint32_t Crc32::TableEntry(BYTE index) {
    return GetTable()[index];
}

void Crc32::Update(const BYTE* data, std::uint32_t length) {
    const Table& table = GetTable();
    std::uint32_t c = register_;
    for (std::uint32_t i = 0; i < length; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    register_ = c;
}
