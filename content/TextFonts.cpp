/*
 * Chooses the fonts that a text's characters come from, working with Unicode-subset bits instead
 * of testing single characters. MakeFaceStyle makes the main face with its coverage,
 * AddFallbackFaces extends both from the sorted table, and SimpleTextGlyphs then picks a font and
 * glyph for each unit of the text. The fallbacks have to be added before the glyphs are picked,
 * since the picking only looks at fonts already in the style.
 */
#include "content/TextFonts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "Libraries/mfcgdi/text/TTFont.h"
#include "platform/text/FontCatalog.h"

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
        // missing only shrinks, so a font dropped here could not be of use in a later pass. Those
        // left keep their table order and each cover some missing subset, so taking the first
        // makes progress on every turn and the loop ends.
        std::erase_if(candidates, [&](const FontFamilyEntry* e) {
            UnicodeRangeSet has;
            has.words = e->fsUsb;
            return !has.Intersects(missing);
        });
        // Subsets that no font of the table covers are left out of coverage.
        if (candidates.empty()) break;
        UnicodeRangeSet has;
        has.words = candidates.front()->fsUsb;
        missing = missing.Without(has);
        coverage = coverage | has;
        style.AddStyle(candidates.front()->fullName);
    }
}

int RangeBitOf(char32_t c) {
    // The high surrogate of U+1F600: 0x1F600 - 0x10000 = 0xF600, shifted right by 10 gives 0x3D,
    // and 0xD800 + 0x3D = 0xD83D.
    const std::uint32_t unit =
        c > 0xFFFF ? 0xD800u + ((std::uint32_t(c) - 0x10000u) >> 10) : std::uint32_t(c);
    const UnicodeRange* range = FindUnicodeRange(unit);
    return range ? int(range->bit) : -1;
}

std::unique_ptr<UniscribeStyle> MakeFaceStyle(const FontProps& props, int cellHeight,
                                              const FontFamilyTable& table) {
    CTTFont font;
    if (!font.Create(props.face, cellHeight, props.bold ? 1 : 0, props.italic) || !font.Handle())
        return nullptr;
    UnicodeRangeSet coverage;
    // A name the table does not hold is resolved as an alias and its coverage asked of the font
    // itself.
    if (const FontFamilyEntry* entry = table.FindEntry(props.face))
        coverage.words = entry->fsUsb;
    else
        coverage = UniscribeStyle::CoverageOfFace(text::ResolveFaceAlias(props.face));
    return std::make_unique<UniscribeStyle>(font.Handle(), coverage);
}

std::vector<SimpleGlyph> SimpleTextGlyphs(const UniscribeStyle& style, std::wstring_view text) {
    std::vector<SimpleGlyph> glyphs;
    glyphs.reserve(text.size());
    // Carries over from one character to the next. Only fallbacks are ever assigned to it, so once
    // the style's own font is left, the rest of the text does not return to it.
    const UniscribeStyle* current = &style;
    for (const wchar_t unit : text) {
        const char32_t c = char32_t(unit);
        // Line breaks are the field's, not glyphs.
        if (c == L'\n' || c == L'\r') {
            // An empty entry keeps the result index for index with the text.
            glyphs.push_back({});
            continue;
        }
        const int bit = RangeBitOf(c);
        // A character without a subset bit, or whose subset no fallback covers, stays with the
        // current font.
        if (bit >= 0 && !current->Coverage().Has(bit)) {
            for (const auto& fallback : style.Fallbacks()) {
                if (fallback->Coverage().Has(bit)) {
                    current = fallback.get();
                    break;
                }
            }
        }
        const text::FontInstance& font = *current->Font();
        const std::uint32_t glyph = font.GlyphOf(c);
        // The advance comes in 64ths of a pixel: 1000 / 64 = 15.625 becomes 16.
        glyphs.push_back({current, glyph, int(std::lround(font.GlyphAdvance64(glyph) / 64.0))});
    }
    return glyphs;
}
