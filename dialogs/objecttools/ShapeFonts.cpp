/*
 * Builds the sorted list of font face names for a category and adds single faces to such a list.
 * Both functions share one ordering without regard to case, which the insertion relies on to find
 * its place.
 */
#include "dialogs/objecttools/ShapeFonts.h"

#include <algorithm>
#include <cwctype>

#include "Libraries/mfcgdi/text/FontFamilyTable.h"

namespace {

bool LessIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return std::towlower(wint_t(x)) < std::towlower(wint_t(y));
    });
}

}  // namespace

std::vector<std::wstring> ShapeFontNames(int category) {
    std::vector<std::wstring> names;
    FontFamilyTable table;
    // A category outside the three known ones matches neither branch and gives an empty list.
    if (category == kSymbolFonts || category == kAllFonts) {
        table.Enumerate(DEFAULT_CHARSET);
        for (const FontFamilyEntry& entry : table)
            if (!(entry.fsUsb[0] & 1u)) names.emplace_back(entry.lf.lfFaceName);
    }
    if (category == kTextFonts || category == kAllFonts) {
        table.Enumerate(ANSI_CHARSET);
        for (const FontFamilyEntry& entry : table) names.emplace_back(entry.lf.lfFaceName);
    }
    // The exact sort puts equal names side by side for the removal. The second sort then ignores
    // case, and being stable it keeps "Arial" before "arial", which both stay.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

void InsertShapeFontName(std::vector<std::wstring>& names, const std::wstring& face) {
    // The search is exact, so a face that differs only in case is still added, after its equals.
    if (std::find(names.begin(), names.end(), face) != names.end()) return;
    names.insert(std::upper_bound(names.begin(), names.end(), face, LessIgnoringCase), face);
}
