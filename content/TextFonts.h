#pragma once
// The installed fonts texts are drawn and embedded with, in the order the search for
// fallback faces takes them, and that search: characters a face's font does not cover come
// from the first font of the table that covers their Unicode subset.

#include <array>
#include <cstdint>
#include <string_view>

#include "Libraries/mfcgdi/text/FontFamilyTable.h"
#include "Libraries/mfcgdi/text/Uniscribe.h"

// The number of Unicode-subset bits a font declares.
int CoverageCount(const std::array<std::uint32_t, 4>& fsUsb);

// The fonts covering Basic Latin, sorted (stably) by descending CoverageCount: fonts that
// cover more come first.
FontFamilyTable MakeTextFontTable();
// One such table for the whole program, made on first use.
const FontFamilyTable& TextFontTable();

// While the text needs subsets that coverage lacks: the first font of the table covering
// any of them becomes a fallback face of the style and its subsets join coverage.
void AddFallbackFaces(UniscribeStyle& style, UnicodeRangeSet& coverage, const FontFamilyTable& table,
                      std::wstring_view text);
