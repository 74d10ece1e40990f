#pragma once
// The movie's geometry and colour records as the player keeps them: matrices in twips,
// colour transforms as multiply and add per channel, filters, blend modes.

#include <QColor>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <vector>

namespace swfplayer {

class Reader;

// A colour transform: channel' = channel * mult + add (channels 0-255), clamped.
struct ColorTransform {
    float rm = 1, gm = 1, bm = 1, am = 1;
    float ra = 0, ga = 0, ba = 0, aa = 0;

    bool IsIdentity() const { return rm == 1 && gm == 1 && bm == 1 && am == 1 && !ra && !ga && !ba && !aa; }
    // Only the alpha is scaled: drawing with an opacity does it.
    bool IsAlphaOnly() const { return rm == 1 && gm == 1 && bm == 1 && !ra && !ga && !ba && !aa; }
    QColor Apply(QColor c) const;
    // this applied after inner (inner is the child's own transform).
    ColorTransform Then(const ColorTransform& outer) const;
    bool operator==(const ColorTransform&) const = default;
};

enum class FilterKind {
    DropShadow = 0,
    Blur = 1,
    Glow = 2,
    Bevel = 3,
    GradientGlow = 4,
    Convolution = 5,
    ColorMatrix = 6,
    GradientBevel = 7
};

struct Filter {
    FilterKind kind = FilterKind::Blur;
    QColor color, highlight;     // shadow (or glow) colour; a bevel's second colour
    float blurX = 0, blurY = 0;  // pixels
    float angle = 0;             // radians
    float distance = 0;          // pixels
    float strength = 1;
    bool inner = false, knockout = false, onTop = false;
    int passes = 1;
    float matrix[20] = {};  // colour matrix
};

QRectF ReadRect(Reader& r);
QTransform ReadMatrix(Reader& r);
// withAlpha: the CXFORMWITHALPHA form of the later placement and button tags.
ColorTransform ReadColorTransform(Reader& r, bool withAlpha);
QColor ReadRgb(Reader& r);
QColor ReadRgba(Reader& r);
std::vector<Filter> ReadFilters(Reader& r);

}  // namespace swfplayer
