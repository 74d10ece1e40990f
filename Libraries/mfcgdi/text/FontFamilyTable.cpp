/*
 * Builds a list of installed font records in memory and looks them up by full name. Enumerate
 * replaces the whole list, so iterators and entry pointers from earlier lookups do not survive it,
 * and lookups before the first call find nothing.
 */
#include "Libraries/mfcgdi/text/FontFamilyTable.h"

#include <algorithm>

#include "platform/text/FontCatalog.h"
#include "support/StringConvert.h"

void FontFamilyTable::Enumerate(BYTE charSet) {
    entries_.clear();
    for (const auto& font : text::InstalledFonts()) {
        if (font.fullName.starts_with(L"@")) continue;
        if (charSet == ANSI_CHARSET && !(font.unicodeRanges[0] & 1u)) continue;
        FontFamilyEntry entry;
        SetFaceName(entry.lf, font.family);
        entry.lf.lfWeight = font.weight;
        entry.lf.lfItalic = font.italic ? 1 : 0;
        entry.lf.lfCharSet = charSet;
        entry.lf.lfOutPrecision = OUT_TT_PRECIS;
        entry.fullName = font.fullName;
        entry.style = font.style;
        entry.file = ToWide(font.file);
        entry.fsUsb = font.unicodeRanges;
        entries_.push_back(std::move(entry));
    }
}

FontFamilyTable::const_iterator FontFamilyTable::Find(const std::wstring& name) const {
    auto byName = [&](const std::wstring& n) {
        return std::find_if(entries_.begin(), entries_.end(),
                            [&](const FontFamilyEntry& e) { return e.fullName == n; });
    };
    // The name as given goes first, so an installed font wins over its alias.
    auto it = byName(name);
    if (it != entries_.end()) return it;
    std::wstring alias = text::ResolveFaceAlias(name);
    // An alias equal to the name would only repeat the search that just failed.
    return alias == name ? entries_.end() : byName(alias);
}

const FontFamilyEntry* FontFamilyTable::FindEntry(const std::wstring& name) const {
    auto it = Find(name);
    return it == entries_.end() ? nullptr : &*it;
}
