#pragma once
// Complex-script layout with the interface of the system's script processor: itemise a
// text into runs of one script and bidi level, shape and place a run with a font, find
// break opportunities and logical widths, and put runs of one line into visual order.
// Bidi levels, scripts and line breaks come from ICU; shaping from HarfBuzz. Texts are
// wide strings (one element per code point); clusters and widths count those elements.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text/Font.h"

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000E);
constexpr HRESULT E_FAIL = HRESULT(0x80004005);
constexpr HRESULT USP_E_SCRIPT_NOT_IN_FONT = HRESULT(0x80040200);

constexpr std::uint16_t SCRIPT_UNDEFINED = 0;

struct SCRIPT_STATE {
    std::uint8_t uBidiLevel = 0;  // 0..31; odd is right to left
    bool operator==(const SCRIPT_STATE&) const = default;
};

struct SCRIPT_CONTROL {
    std::uint32_t reserved = 0;
};

struct SCRIPT_ANALYSIS {
    std::uint16_t eScript = SCRIPT_UNDEFINED;  // 10 bits: 0 undefined, else our script number
    bool fRTL = false;
    bool fLayoutRTL = false;
    bool fLinkBefore = false;
    bool fLinkAfter = false;
    bool fLogicalOrder = false;
    bool fNoGlyphIndex = false;
    SCRIPT_STATE s;

    // The packed 32-bit form: script in bits 0-9, the flags in bits 10-15, the bidi level
    // from bit 16.
    std::uint32_t Word() const;
    bool operator==(const SCRIPT_ANALYSIS&) const = default;
};

struct SCRIPT_ITEM {
    int iCharPos = 0;
    SCRIPT_ANALYSIS a;
};

struct SCRIPT_VISATTR {
    bool fClusterStart = false;
    bool fDiacritic = false;
    bool fZeroWidth = false;
};

struct GOFFSET {
    LONG du = 0;
    LONG dv = 0;
};

struct ABC {
    int abcA = 0;
    UINT abcB = 0;
    int abcC = 0;
};

struct SCRIPT_LOGATTR {
    bool fSoftBreak = false;  // a line may break before this character
    bool fWhiteSpace = false;
    bool fCharStop = false;
    bool fWordStop = false;
};

// Splits text into items of one script and bidi level. items gets one entry per item plus
// a final entry whose iCharPos is the text length. Fails with E_OUTOFMEMORY when more than
// maxItems items would be needed, E_INVALIDARG for an empty text.
HRESULT ScriptItemize(std::wstring_view text, int maxItems, const SCRIPT_CONTROL* control,
                      const SCRIPT_STATE* state, std::vector<SCRIPT_ITEM>& items);

// The shaping state kept with a font: the positions of the last shaping, which
// ScriptPlace hands out when it is asked about the same glyphs.
struct SCRIPT_CACHE {
    std::vector<WORD> glyphs;
    std::vector<int> advances;
    std::vector<GOFFSET> offsets;
};

// Shapes one item's characters. maxGlyphs limits the output (E_OUTOFMEMORY when too small).
// Glyphs come in visual order; clusters gives per character the index of its first glyph.
// USP_E_SCRIPT_NOT_IN_FONT when the font has no glyph for a character of a defined script.
HRESULT ScriptShape(SCRIPT_CACHE& cache, const HFONT& font, std::wstring_view text, int maxGlyphs,
                    SCRIPT_ANALYSIS& analysis, std::vector<WORD>& glyphs, std::vector<WORD>& clusters,
                    std::vector<SCRIPT_VISATTR>& visAttrs);

// Advances (pixels) and offsets of glyphs, from the cache when they are the glyphs it
// last shaped (kerning and mark positions kept), else from the font's own advances; and
// the run's ABC width (A + B + C is the sum of the advances).
HRESULT ScriptPlace(SCRIPT_CACHE& cache, const HFONT& font, const std::vector<WORD>& glyphs,
                    std::vector<int>& advances, std::vector<GOFFSET>& offsets, ABC& abc);

// Line-break opportunities and white space per character.
HRESULT ScriptBreak(std::wstring_view text, const SCRIPT_ANALYSIS& analysis,
                    std::vector<SCRIPT_LOGATTR>& attrs);

// Width of each character: a cluster's advance shared among its characters.
HRESULT ScriptGetLogicalWidths(const SCRIPT_ANALYSIS& analysis, int chars, const std::vector<int>& advances,
                               const std::vector<WORD>& clusters, std::vector<int>& widths);

// Visual order of runs with the given bidi levels: visualToLogical[k] is the run shown
// at position k; logicalToVisual is its inverse.
HRESULT ScriptLayout(const std::vector<BYTE>& levels, std::vector<int>& visualToLogical,
                     std::vector<int>& logicalToVisual);

constexpr DWORD SIC_COMPLEX = 1;
// S_OK when the text needs complex processing (right-to-left text, scripts that shape,
// combining marks), S_FALSE otherwise.
HRESULT ScriptIsComplex(std::wstring_view text, DWORD flags);
