#include "content/TextFonts.h"

#include <algorithm>
#include <bit>
#include <vector>

int CoverageCount(const std::array<std::uint32_t, 4>& fsUsb) {
    int count = 0;
    for (std::uint32_t word : fsUsb) count += std::popcount(word);
    return count;
}

FontFamilyTable MakeTextFontTable() {
    FontFamilyTable table;
    table.Enumerate(ANSI_CHARSET);
    auto& entries = table.Entries();
    std::stable_sort(entries.begin(), entries.end(), [](const FontFamilyEntry& a, const FontFamilyEntry& b) {
        return CoverageCount(a.fsUsb) > CoverageCount(b.fsUsb);
    });
    return table;
}

const FontFamilyTable& TextFontTable() {
    static const FontFamilyTable table = MakeTextFontTable();
    return table;
}

void AddFallbackFaces(UniscribeStyle& style, UnicodeRangeSet& coverage, const FontFamilyTable& table,
                      std::wstring_view text) {
    UnicodeRangeSet missing = UnicodeRanges(text).Without(coverage);
    if (missing.Empty()) return;
    std::vector<const FontFamilyEntry*> candidates;
    for (const auto& entry : table) candidates.push_back(&entry);
    while (!missing.Empty()) {
        std::erase_if(candidates, [&](const FontFamilyEntry* e) {
            UnicodeRangeSet has;
            has.words = e->fsUsb;
            return !has.Intersects(missing);
        });
        if (candidates.empty()) break;
        UnicodeRangeSet has;
        has.words = candidates.front()->fsUsb;
        missing = missing.Without(has);
        coverage = coverage | has;
        style.AddStyle(candidates.front()->fullName);
    }
}
