#pragma once
// The background of pictures, shapes, slide-navigation buttons and text boxes: the
// outline of one glyph of a symbol font (or a rounded rectangle) filled with a fill, with
// an optional soft shadow and, in the movie, an optional bevel.

#include <string>
#include <vector>

class QPainter;

#include "content/FillProps.h"
#include "Libraries/mfcgdi/text/GdiPath.h"
#include "showcore/ShowArchive.h"

// The program's own symbol font; its glyphs '3', '4' and '5' are rounded rectangles.
inline constexpr const wchar_t* kSymbolFontName = L"Quorvane Symbols";

struct TAGBackground {
    // The property categories one background can take from another.
    enum Category : int {
        kShapeCategory = 10,
        kFillCategory = 11,
        kTransparencyCategory = 12,
        kShadowCategory = 13,
        kBevelCategory = 14
    };

    // Font "Quorvane Symbols", glyph '2', a solid fill of no colour: draws nothing.
    TAGBackground() = default;
    // That font, fill and glyph, with the shadow on (shapes are made so).
    TAGBackground(const std::wstring& font, const FillProps& fill, BYTE glyph);

    std::wstring fontName = kSymbolFontName;
    BYTE glyph = '2';
    FillProps fill{kNoColour};
    bool shadow = false;
    // 0 none; 1 to 5 a raised bevel of that size; 6 and more sunken, of size bevel - 5.
    std::int32_t bevel = 0;

    friend bool operator==(const TAGBackground&, const TAGBackground&) = default;

    // Visible unless the fill is fully transparent or a solid fill of no colour.
    bool IsVisible() const;
    // Categories 10 to 14 (shape, fill keeping this transparency, transparency, shadow,
    // bevel) from the source; false for any other category.
    bool Apply(int category, const TAGBackground& source);
    // The outline fitted to (left, top, right, bottom), in the rectangle's units. Glyphs '3'
    // to '5' of the program's symbol font are rounded rectangles (corners of 7, 14 or 21
    // percent of the longer side); other glyphs come from the font. An empty path when the
    // font has no outline for the glyph.
    GdiPath GetOutline(const RECT& rect) const;
    // The outline filled with the fill, with its soft shadow, stretched into the rectangle
    // (pixels). The bevel is the movie's only.
    void Draw(QPainter& painter, const RECT& rect) const;

    void CollectMissingFiles(MissingFileList& paths) { fill.CollectMissingFiles(paths); }

    // Font name (string), glyph byte, the fill, shadow byte, u32 bevel.
    void Store(CArchive& ar) const;
    void Load(CArchive& ar, ShowArchiveContext& context);
};
