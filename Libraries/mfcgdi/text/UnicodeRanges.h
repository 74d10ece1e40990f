#pragma once
// Unicode subsets as fonts declare them (the 128 Unicode-range bits of a font's OS/2
// table) and the program-wide table of code-point ranges that maps a text onto them.

#include <array>
#include <cstdint>
#include <string_view>

// Four 32-bit words; subset bit b lies in word b / 32 at position b % 32.
struct UnicodeRangeSet {
    std::array<std::uint32_t, 4> words{};

    void Clear() { words = {}; }
    bool Empty() const { return words == std::array<std::uint32_t, 4>{}; }
    void Set(int bit) { words[std::size_t(bit / 32)] |= 1u << (bit % 32); }
    bool Has(int bit) const { return (words[std::size_t(bit / 32)] >> (bit % 32)) & 1u; }
    UnicodeRangeSet operator&(const UnicodeRangeSet& other) const;
    UnicodeRangeSet operator|(const UnicodeRangeSet& other) const;
    UnicodeRangeSet Without(const UnicodeRangeSet& other) const;  // this AND NOT other
    // True when every bit of other is in this set.
    bool Contains(const UnicodeRangeSet& other) const { return (*this & other) == other; }
    bool Intersects(const UnicodeRangeSet& other) const { return !(*this & other).Empty(); }
    bool operator==(const UnicodeRangeSet&) const = default;

    // The subsets the text's characters fall in.
    static UnicodeRangeSet FromText(std::wstring_view text);
};

struct UnicodeRange {
    std::uint32_t bit;
    std::uint32_t first;
    std::uint32_t last;
};

// The range table sorted by first code point; built on first use.
const std::array<UnicodeRange, 169>& UnicodeRangeTable();

// The range holding a UTF-16 code unit, or null.
const UnicodeRange* FindUnicodeRange(std::uint32_t codeUnit);

// The subsets of every UTF-16 code unit of the text: a character outside the Basic
// Multilingual Plane counts through its two surrogates (bit 57), as on Windows.
UnicodeRangeSet UnicodeRanges(std::wstring_view text);
