#pragma once
// The installed fonts texts are drawn and embedded with, in the order the search for
// fallback faces takes them, and that search: characters a face's font does not cover come
// from the first font of the table that covers their Unicode subset.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Libraries/mfcgdi/text/FontFamilyTable.h"
#include "Libraries/mfcgdi/text/Uniscribe.h"
#include "content/FontProps.h"

// The cell height every font a movie embeds is drawn at, in pixels; glyph units are 1/8 of
// a pixel. A text laid out as the movie lays it out measures its glyphs there.
constexpr int kFaceCellHeight = 128;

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

// The Unicode-subset bit of a character (beyond the Basic Multilingual Plane, its high
// surrogate's); -1 when it has none.
int RangeBitOf(char32_t c);

// The face of props, bold and italic as they say, at a cell height in pixels, covering the
// subsets of the table's record of that name; null when no font can be made of it.
std::unique_ptr<UniscribeStyle> MakeFaceStyle(const FontProps& props, int cellHeight,
                                              const FontFamilyTable& table);

// A character of a text that is not shaped: the font it is drawn from, its glyph there and
// its advance in whole pixels of that font.
struct SimpleGlyph {
    const UniscribeStyle* style = nullptr;  // null for a line break
    std::uint32_t glyph = 0;
    int advance = 0;
};

// One glyph per character, each from the first font of the style that covers its subset:
// the style's own until a character needs one of its fallbacks, then that fallback for as
// long as it covers what follows. The movie embeds texts of simple scripts so.
std::vector<SimpleGlyph> SimpleTextGlyphs(const UniscribeStyle& style, std::wstring_view text);
