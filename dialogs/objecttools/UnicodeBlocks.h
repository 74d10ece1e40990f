#pragma once
// The blocks the Unicode character map offers, in its list order: "Latin" (U+0021 to
// U+02FF, the printable Latin blocks together), then Unicode blocks by their standard names
// and ranges.

#include <cstdint>
#include <span>

struct UnicodeBlock {
    const wchar_t* name;
    std::uint16_t first;
    std::uint16_t last;  // included
};

std::span<const UnicodeBlock> UnicodeBlocks();
