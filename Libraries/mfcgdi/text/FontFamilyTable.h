#pragma once
// The installed outline fonts as a table of records, one per font, with each font's face
// name, full name and Unicode-subset bits. Windows face names ("Arial") find the record of
// their metric-compatible stand-in, so shows made on Windows find their fonts.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/Font.h"

struct FontFamilyEntry {
    LOGFONTW lf;  // face name, weight, italic, character set
    std::wstring fullName;
    std::wstring style;
    std::wstring file;
    std::array<std::uint32_t, 4> fsUsb{};  // Unicode-subset bits
};

class FontFamilyTable {
  public:
    using const_iterator = std::vector<FontFamilyEntry>::const_iterator;

    // Fills the table with the installed fonts for a character set: DEFAULT_CHARSET lists
    // every font, ANSI_CHARSET those that cover Basic Latin. Fonts whose full name starts
    // with '@' (vertical variants) are left out.
    void Enumerate(BYTE charSet);

    // The first record whose full name equals the name (case-sensitive); a Windows face
    // name falls back to its stand-in's record. end() when there is none.
    const_iterator Find(const std::wstring& name) const;
    bool Contains(const std::wstring& name) const { return Find(name) != end(); }
    const FontFamilyEntry* FindEntry(const std::wstring& name) const;

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    std::vector<FontFamilyEntry>& Entries() { return entries_; }

  private:
    std::vector<FontFamilyEntry> entries_;
};
