/*
 * Turns a text into positioned glyphs in steps that callers chain. ScriptItemize cuts it into
 * items and stores a script number and bidi level in each; ScriptShape reads these back to set up
 * HarfBuzz and leaves its positions in the SCRIPT_CACHE, from which ScriptPlace takes them if the
 * glyphs are unchanged. The clusters from shaping and the advances from placing then feed
 * ScriptGetLogicalWidths. ICU works on UTF-16, so its results are mapped back to wide-string
 * elements through charOfUnit.
 */
#include "platform/text/ScriptLayout.h"

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// UTF-16 copy of a text with, per code unit, the index of its character.
struct Utf16Text {
    std::u16string units;
    std::vector<int> charOfUnit;
};

// Each element yields at least one unit, so charOfUnit reaches every character. A lone surrogate
// or a value above 0x10FFFF becomes U+FFFD, which keeps the UTF-16 well formed without shifting
// any index.
Utf16Text ToUtf16(std::wstring_view text) {
    Utf16Text out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = char32_t(text[i]);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c >= 0x10000) {
            // For U+1F600 the remainder is 0xF600: its top bits 0x3D give 0xD83D and its low ten
            // bits 0x200 give 0xDE00. Both units map to the same character.
            out.units.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            out.units.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
            out.charOfUnit.push_back(int(i));
            out.charOfUnit.push_back(int(i));
        } else {
            out.units.push_back(char16_t(c));
            out.charOfUnit.push_back(int(i));
        }
    }
    return out;
}

// The pointer is into s, which must outlive any ICU object given it, as ICU refers to the text and
// does not copy it.
const UChar* Icu(const std::u16string& s) {
    return reinterpret_cast<const UChar*>(s.data());
}

// A failed lookup counts as common, so the character joins its neighbours' script.
UScriptCode ScriptOf(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(UChar32(c), &status);
    return U_FAILURE(status) ? USCRIPT_COMMON : script;
}

bool IsNeutralScript(UScriptCode s) {
    return s == USCRIPT_COMMON || s == USCRIPT_INHERITED;
}

// Undoes the numbering of ScriptItemize, where eScript is the ICU script code plus one so that 0
// can mean undefined. The two must change together. ICU's four-letter short name, such as "Latn",
// is what HarfBuzz parses.
hb_script_t HbScript(std::uint16_t eScript) {
    if (eScript == SCRIPT_UNDEFINED) return HB_SCRIPT_COMMON;
    auto code = UScriptCode(eScript - 1);
    if (IsNeutralScript(code)) return HB_SCRIPT_COMMON;
    const char* name = uscript_getShortName(code);
    return name ? hb_script_from_string(name, -1) : HB_SCRIPT_COMMON;
}

// Lets unique_ptr close the iterator, including on the early returns in ScriptBreak.
struct BreakIteratorCloser {
    void operator()(UBreakIterator* it) const { ubrk_close(it); }
};

}  // namespace

// Script 3 with fRTL, fLayoutRTL and level 1 packs to 0x3 + 0x400 + 0x800 + 0x10000 = 0x10C03. The
// masks keep an oversized script or level out of the neighbouring bits.
std::uint32_t SCRIPT_ANALYSIS::Word() const {
    std::uint32_t w = eScript & 0x3FF;
    w |= std::uint32_t(fRTL) << 10 | std::uint32_t(fLayoutRTL) << 11 | std::uint32_t(fLinkBefore) << 12 |
         std::uint32_t(fLinkAfter) << 13 | std::uint32_t(fLogicalOrder) << 14 |
         std::uint32_t(fNoGlyphIndex) << 15;
    w |= std::uint32_t(s.uBidiLevel & 0x1F) << 16;
    return w;
}

HRESULT ScriptItemize(std::wstring_view text, int maxItems, const SCRIPT_CONTROL*, const SCRIPT_STATE* state,
                      std::vector<SCRIPT_ITEM>& items) {
    items.clear();
    // One item and the end entry take two slots, so a smaller limit can never succeed.
    if (text.empty() || maxItems < 2) return E_INVALIDARG;
    const int n = int(text.size());
    // Only the direction bit of the caller's level counts: the paragraph starts at 0 or 1, and the
    // first strong character does not change it.
    UBiDiLevel base = state ? UBiDiLevel(state->uBidiLevel & 1) : 0;

    // Bidi level of every character.
    std::vector<UBiDiLevel> levels(std::size_t(n), base);
    // Must stay alive until ubidi_close, since the bidi object points into its units.
    Utf16Text u16 = ToUtf16(text);
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_openSized(int32_t(u16.units.size()), 0, &status);
    if (U_SUCCESS(status)) {
        ubidi_setPara(bidi, Icu(u16.units), int32_t(u16.units.size()), base, nullptr, &status);
        if (U_SUCCESS(status)) {
            const UBiDiLevel* unitLevels = ubidi_getLevels(bidi, &status);
            if (U_SUCCESS(status))
                for (std::size_t u = 0; u < u16.units.size(); ++u)
                    levels[std::size_t(u16.charOfUnit[u])] = unitLevels[u];
        }
        ubidi_close(bidi);
    }
    if (U_FAILURE(status)) return E_FAIL;

    // Script of every character; neutral characters join the script around them within
    // their own bidi level run (the one before them, else the one after).
    std::vector<UScriptCode> scripts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) scripts[std::size_t(i)] = ScriptOf(char32_t(text[std::size_t(i)]));
    // Works one level run at a time, so a neutral never takes its script from text of another
    // direction. In "(ab) я" the opening bracket waits in pending until "a" makes it Latin, the
    // closing bracket and space follow the Latin before them, and "я" starts a new item at 5.
    for (int runStart = 0; runStart < n;) {
        int runEnd = runStart + 1;
        while (runEnd < n && levels[std::size_t(runEnd)] == levels[std::size_t(runStart)]) ++runEnd;
        UScriptCode previous = USCRIPT_COMMON;
        std::vector<int> pending;
        for (int i = runStart; i < runEnd; ++i) {
            UScriptCode& s = scripts[std::size_t(i)];
            if (IsNeutralScript(s)) {
                if (previous != USCRIPT_COMMON)
                    s = previous;
                else
                    pending.push_back(i);
            } else {
                previous = s;
                for (int p : pending) scripts[std::size_t(p)] = s;
                pending.clear();
            }
        }
        // A run with no script of its own becomes common throughout, so inherited marks in it do
        // not split it from common characters.
        for (int p : pending) scripts[std::size_t(p)] = USCRIPT_COMMON;
        runStart = runEnd;
    }

    for (int i = 0; i < n; ++i) {
        bool starts = i == 0 || levels[std::size_t(i)] != levels[std::size_t(i - 1)] ||
                      scripts[std::size_t(i)] != scripts[std::size_t(i - 1)];
        if (!starts) continue;
        // The extra one reserves the slot for the end entry. With maxItems 3 two items fit; a
        // third clears the list and fails, so no partial result is left.
        if (int(items.size()) + 1 >= maxItems) {
            items.clear();
            return E_OUTOFMEMORY;
        }
        SCRIPT_ITEM item;
        item.iCharPos = i;
        // The shift by one keeps 0 free for SCRIPT_UNDEFINED, and the cap keeps the number within
        // the ten bits that Word packs.
        item.a.eScript = std::uint16_t(std::min(int(scripts[std::size_t(i)]) + 1, 0x3FF));
        item.a.fRTL = levels[std::size_t(i)] & 1;
        item.a.fLayoutRTL = item.a.fRTL;
        item.a.s.uBidiLevel = levels[std::size_t(i)];
        items.push_back(item);
    }
    // Lets a caller take the length of item k as items[k + 1].iCharPos - items[k].iCharPos, the
    // last one included.
    SCRIPT_ITEM end;
    end.iCharPos = n;
    items.push_back(end);
    return S_OK;
}

HRESULT ScriptShape(SCRIPT_CACHE& cache, const HFONT& font, std::wstring_view text, int maxGlyphs,
                    SCRIPT_ANALYSIS& analysis, std::vector<WORD>& glyphs, std::vector<WORD>& clusters,
                    std::vector<SCRIPT_VISATTR>& visAttrs) {
    if (!font || text.empty()) return E_INVALIDARG;
    std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), hb_buffer_destroy);
    // One code point per element, so the cluster values HarfBuzz returns are direct indices into
    // text.
    std::vector<std::uint32_t> codepoints(text.begin(), text.end());
    hb_buffer_add_utf32(buffer.get(), codepoints.data(), int(codepoints.size()), 0, int(codepoints.size()));
    hb_buffer_set_direction(buffer.get(), analysis.fRTL ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer.get(), HbScript(analysis.eScript));
    hb_buffer_set_language(buffer.get(), hb_language_get_default());
    // At this level a combining mark keeps its own cluster value rather than being merged into its
    // base, while the values still run in one direction along the glyphs.
    hb_buffer_set_cluster_level(buffer.get(), HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_shape(font->HbFont(), buffer.get(), nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
    // Leaves before any output or the cache is written, so a caller can retry with a larger limit.
    if (int(count) > maxGlyphs) return E_OUTOFMEMORY;

    const int n = int(text.size());
    glyphs.assign(count, 0);
    visAttrs.assign(count, SCRIPT_VISATTR{});
    // First glyph (lowest index) of every cluster value.
    std::vector<int> firstGlyphOfChar(std::size_t(n), -1);
    bool allMissing = count > 0;
    for (unsigned g = 0; g < count; ++g) {
        glyphs[g] = WORD(info[g].codepoint);
        if (info[g].codepoint != 0) allMissing = false;
        int c = int(info[g].cluster);
        if (c >= 0 && c < n &&
            (firstGlyphOfChar[std::size_t(c)] < 0 || int(g) < firstGlyphOfChar[std::size_t(c)]))
            firstGlyphOfChar[std::size_t(c)] = int(g);
    }
    clusters.assign(std::size_t(n), 0);
    // A character without a glyph of its own shares the cluster of the one before it: if "fi"
    // becomes a single ligature at glyph 0, both characters get 0. In right-to-left text the
    // values fall as the characters advance.
    int current = 0;
    for (int i = 0; i < n; ++i) {
        if (firstGlyphOfChar[std::size_t(i)] >= 0) current = firstGlyphOfChar[std::size_t(i)];
        clusters[std::size_t(i)] = WORD(current);
    }
    for (int i = 0; i < n; ++i) {
        if (firstGlyphOfChar[std::size_t(i)] >= 0)
            visAttrs[std::size_t(firstGlyphOfChar[std::size_t(i)])].fClusterStart = true;
    }
    // Filled even when the call goes on to report USP_E_SCRIPT_NOT_IN_FONT, so the missing-glyph
    // boxes can still be placed.
    cache.glyphs = glyphs;
    cache.advances.assign(count, 0);
    cache.offsets.assign(count, GOFFSET{});
    for (unsigned g = 0; g < count; ++g) {
        // Positions are in 1/64 pixel: 640 gives 10 and 672, at 10.5, gives 11. Each glyph is
        // rounded by itself, so a run's width is the sum of whole pixels.
        cache.advances[g] = int(std::lround(pos[g].x_advance / 64.0));
        cache.offsets[g] =
            GOFFSET{LONG(std::lround(pos[g].x_offset / 64.0)), LONG(std::lround(pos[g].y_offset / 64.0))};
        int c = int(info[g].cluster);
        if (c >= 0 && c < n)
            visAttrs[g].fDiacritic = u_charType(UChar32(text[std::size_t(c)])) == U_NON_SPACING_MARK;
        // Tested after rounding, so an advance of 31/64 pixel also counts as zero width.
        visAttrs[g].fZeroWidth = cache.advances[g] == 0;
    }
    analysis.fLogicalOrder = false;
    analysis.fNoGlyphIndex = false;
    // Reported only if every glyph is 0, the missing glyph; a run with some glyphs found returns
    // S_OK. Setting eScript to SCRIPT_UNDEFINED lets a caller shape with this font regardless.
    if (allMissing && analysis.eScript != SCRIPT_UNDEFINED) return USP_E_SCRIPT_NOT_IN_FONT;
    return S_OK;
}

HRESULT ScriptPlace(SCRIPT_CACHE& cache, const HFONT& font, const std::vector<WORD>& glyphs,
                    std::vector<int>& advances, std::vector<GOFFSET>& offsets, ABC& abc) {
    if (!font) return E_INVALIDARG;
    // Only the glyph numbers are compared, not the font, so a cache must stay with one font.
    // Glyphs from another source get plain advances and zero offsets.
    if (cache.glyphs == glyphs) {
        advances = cache.advances;
        offsets = cache.offsets;
    } else {
        advances.assign(glyphs.size(), 0);
        offsets.assign(glyphs.size(), GOFFSET{});
        for (std::size_t g = 0; g < glyphs.size(); ++g)
            advances[g] = int(std::lround(font->GlyphAdvance64(glyphs[g]) / 64.0));
    }
    abc = ABC{};
    long long total = 0;
    for (int a : advances) total += a;
    // The whole width goes into abcB, with abcA and abcC zero. It is unsigned, so a negative sum
    // is held at 0.
    abc.abcB = UINT(std::max<long long>(0, total));
    return S_OK;
}

HRESULT ScriptBreak(std::wstring_view text, const SCRIPT_ANALYSIS&, std::vector<SCRIPT_LOGATTR>& attrs) {
    attrs.assign(text.size(), SCRIPT_LOGATTR{});
    if (text.empty()) return E_INVALIDARG;
    Utf16Text u16 = ToUtf16(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> lines(
        ubrk_open(UBRK_LINE, "", Icu(u16.units), int32_t(u16.units.size()), &status));
    if (U_FAILURE(status)) return E_FAIL;
    for (int32_t b = ubrk_first(lines.get()); b != UBRK_DONE; b = ubrk_next(lines.get())) {
        // A boundary at 0 is no place to wrap, and the one at the end has no character after it
        // and no entry in charOfUnit.
        if (b > 0 && b < int32_t(u16.units.size()))
            attrs[std::size_t(u16.charOfUnit[std::size_t(b)])].fSoftBreak = true;
    }
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> chars(
        ubrk_open(UBRK_CHARACTER, "", Icu(u16.units), int32_t(u16.units.size()), &status));
    if (U_FAILURE(status)) return E_FAIL;
    for (int32_t b = ubrk_first(chars.get()); b != UBRK_DONE; b = ubrk_next(chars.get())) {
        // Position 0 is kept here, unlike for line breaks, because the first character is a caret
        // stop.
        if (b < int32_t(u16.units.size()))
            attrs[std::size_t(u16.charOfUnit[std::size_t(b)])].fCharStop = true;
    }
    for (std::size_t i = 0; i < text.size(); ++i) attrs[i].fWhiteSpace = u_isUWhiteSpace(UChar32(text[i]));
    return S_OK;
}

// Gives a cluster's total to its characters in equal whole pixels and the remainder to the first,
// so nothing is lost. Clusters {0, 0, 0, 1} with advances {10, 7} give widths 4, 3, 3 and 7.
HRESULT ScriptGetLogicalWidths(const SCRIPT_ANALYSIS&, int chars, const std::vector<int>& advances,
                               const std::vector<WORD>& clusters, std::vector<int>& widths) {
    if (chars <= 0 || int(clusters.size()) < chars) return E_INVALIDARG;
    widths.assign(std::size_t(chars), 0);
    // Each cluster owns the glyphs from its first glyph up to the next cluster's first.
    std::vector<int> starts(clusters.begin(), clusters.begin() + chars);
    // Sorted because right-to-left clusters descend. With clusters {2, 0} and advances {5, 6, 7},
    // the first character owns glyph 2 and gets 7, and the second owns glyphs 0 and 1 and gets 11.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    int i = 0;
    while (i < chars) {
        int j = i;
        while (j < chars && clusters[std::size_t(j)] == clusters[std::size_t(i)]) ++j;
        int first = clusters[std::size_t(i)];
        auto it = std::upper_bound(starts.begin(), starts.end(), first);
        int end = it == starts.end() ? int(advances.size()) : *it;
        int total = 0;
        for (int g = first; g < end && g < int(advances.size()); ++g) total += advances[std::size_t(g)];
        int each = total / (j - i);
        for (int k = i; k < j; ++k) widths[std::size_t(k)] = each;
        widths[std::size_t(i)] += total - each * (j - i);
        i = j;
    }
    return S_OK;
}

// Runs of levels {1, 2, 2} are shown in the order {1, 2, 0}, and the inverse is {2, 0, 1}. The
// levels are copied first because ICU takes its own level type.
HRESULT ScriptLayout(const std::vector<BYTE>& levels, std::vector<int>& visualToLogical,
                     std::vector<int>& logicalToVisual) {
    const int n = int(levels.size());
    visualToLogical.assign(std::size_t(n), 0);
    logicalToVisual.assign(std::size_t(n), 0);
    if (n == 0) return S_OK;
    std::vector<UBiDiLevel> icuLevels(levels.begin(), levels.end());
    ubidi_reorderVisual(icuLevels.data(), n, visualToLogical.data());
    for (int k = 0; k < n; ++k) logicalToVisual[std::size_t(visualToLogical[std::size_t(k)])] = k;
    return S_OK;
}

// Stops at the first character that needs complex processing; an empty text is simple. Direction
// controls such as an embedding or override count even with no right-to-left letter present.
HRESULT ScriptIsComplex(std::wstring_view text, DWORD) {
    for (wchar_t wc : text) {
        auto c = UChar32(wc);
        UCharDirection dir = u_charDirection(c);
        if (dir == U_RIGHT_TO_LEFT || dir == U_RIGHT_TO_LEFT_ARABIC || dir == U_RIGHT_TO_LEFT_EMBEDDING ||
            dir == U_RIGHT_TO_LEFT_OVERRIDE || dir == U_RIGHT_TO_LEFT_ISOLATE)
            return S_OK;
        int8_t type = u_charType(c);
        if (type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK)
            return S_OK;
        // The listed scripts are treated as simple; any other, such as Thai or Devanagari, makes
        // the text complex. A script added here skips that answer only if its characters also pass
        // the direction and mark tests above.
        switch (ScriptOf(char32_t(c))) {
            case USCRIPT_COMMON:
            case USCRIPT_INHERITED:
            case USCRIPT_LATIN:
            case USCRIPT_GREEK:
            case USCRIPT_CYRILLIC:
            case USCRIPT_ARMENIAN:
            case USCRIPT_GEORGIAN:
            case USCRIPT_HAN:
            case USCRIPT_HIRAGANA:
            case USCRIPT_KATAKANA:
            case USCRIPT_HANGUL:
            case USCRIPT_BOPOMOFO:
                break;
            default:
                return S_OK;
        }
    }
    return S_FALSE;
}
