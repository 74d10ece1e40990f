/*
 * Decides whether a background shows at all, copies single property categories from another
 * background, and reads and writes the record. Store and Load must keep the same field order, as
 * nothing in the record marks where a field begins.
 */
#include "content/TAGBackground.h"

#include "support/StringArchive.h"

TAGBackground::TAGBackground(const std::wstring& font, const FillProps& fill, BYTE glyph)
    : fontName(font), glyph(glyph), fill(fill), shadow(true) {}

bool TAGBackground::IsVisible() const {
    if (fill.transparency >= 100) return false;
    return !(fill.type == FillProps::kSolid && fill.colour == kNoColour);
}

bool TAGBackground::Apply(int category, const TAGBackground& source) {
    switch (category) {
        case kShapeCategory:
            fontName = source.fontName;
            glyph = source.glyph;
            return true;
        case kFillCategory: {
            // Assigning the fill overwrites its transparency too, so the old value is put back: a
            // fill at 30 that takes one at 80 stays at 30.
            const DWORD transparency = fill.transparency;
            fill = source.fill;
            fill.transparency = transparency;
            return true;
        }
        case kTransparencyCategory:
            fill.transparency = source.fill.transparency;
            return true;
        case kShadowCategory:
            shadow = source.shadow;
            return true;
        case kBevelCategory:
            bevel = source.bevel;
            return true;
        default:
            return false;
    }
}

void TAGBackground::Store(CArchive& ar) const {
    ar << fontName << glyph;
    fill.Store(ar);
    WriteArchiveBool(ar, shadow);
    ar << DWORD(bevel);
}

void TAGBackground::Load(CArchive& ar, ShowArchiveContext& context) {
    ar >> fontName >> glyph;
    fill.Load(ar, context);
    BYTE flag = 0;
    DWORD value = 0;
    ar >> flag >> value;
    shadow = flag != 0;
    // The bevel is written as an unsigned value and cast back here, which keeps a negative number
    // intact.
    bevel = std::int32_t(value);
}
