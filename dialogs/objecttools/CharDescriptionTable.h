#pragma once
// The names of Unicode characters, from RCZ blobs (support/ZLib.h) whose uncompressed bytes
// are, little-endian and unpadded: u32 count n, n entries of (u16 code, u32 offset of the
// name in the text area), then the text area of zero-terminated UTF-8 names. The program's
// resource holds the names up to U+FFEE; an optional file adds the Han ideographs' names.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Win32Types.h"

class CharDescriptionTable {
  public:
    struct Entry {
        std::uint16_t code;
        std::uint32_t offset;  // bytes into the text area
    };

    // Replaces the table by the blob's; false, with the table unchanged, when the blob is
    // not an RCZ blob, does not inflate, or its entries do not fit its bytes.
    bool LoadBlock(const BYTE* bytes, std::size_t size);
    // Adds the table of an RCZ file: its entries go before the first entry of the first
    // merged code (at the end when there is none), so the Han names come before the
    // bracketed range entries. A missing, unreadable or damaged file (or one over 64 MB)
    // changes nothing and returns false.
    bool MergeFile(const std::wstring& path);

    // The name of the code's first entry in table order (UTF-8); empty when the table has
    // none. Found by binary search over the entries in code order, which a merge may break
    // in the table itself.
    std::string Lookup(std::uint16_t code) const;

    const std::vector<Entry>& Entries() const { return entries_; }
    std::size_t TextSize() const { return texts_.size(); }

  private:
    void MakeIndex();

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> byCode_;  // entry positions, stably sorted by code
    std::vector<char> texts_;
};
