#pragma once
// The movie's geometry and colour records as the player keeps them: matrices in twips,
// colour transforms as multiply and add per channel, filters, blend modes.

#include <QColor>
#include <QPoint>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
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
    GradientBevel = 7,
    DisplacementMap = 0x100  // scripts' only: no record carries it
};

class BitmapData;

// One filter of a placement's filter list, every field its record carries.
struct Filter {
    FilterKind kind = FilterKind::Blur;
    // Drop shadow and glow: the colour. Bevel: color is the highlight, on the edges facing
    // the light (the record's first colour, as Flash reads it), shadowColor the other.
    QColor color, shadowColor;
    float blurX = 0, blurY = 0;  // stage pixels, at most 255
    float angle = 0;             // radians
    // The angle in degrees as a script set it, read back as set; NaN for a record's.
    double scriptDegrees = std::numeric_limits<double>::quiet_NaN();
    float distance = 0;  // stage pixels
    float strength = 1;
    // compositeSource false is the script side's hideObject.
    bool inner = false, knockout = false, compositeSource = true, onTop = false;
    int passes = 1;  // the quality: box passes
    // Gradient glow and bevel: the ramp the blurred coverage is read through.
    std::vector<QColor> gradientColors;
    std::vector<int> gradientRatios;  // 0-255, one per colour
    float matrix[20] = {};            // colour matrix, offsets in 0-255
    // Convolution: matrixX columns by matrixY rows, row after row.
    int matrixX = 0, matrixY = 0;
    std::vector<float> kernel;
    float divisor = 1, bias = 0;
    QColor defaultColor;  // outside the picture when not clamped
    bool clamp = true, preserveAlpha = false;
    // Displacement map: the bitmap whose channels move the pixels (none moves nothing), where
    // its top left lies on the picture, the channel read for each axis (1 red, 2 green,
    // 4 blue, 8 alpha), the scales, and how a place outside the picture is read (color is
    // the colour mode's colour).
    std::shared_ptr<const BitmapData> map;
    QPoint mapPoint;
    int componentX = 0, componentY = 0;
    float scaleX = 0, scaleY = 0;
    enum class Outside { Wrap, Clamp, Ignore, Color } outside = Outside::Wrap;
};

// The largest convolution matrix side Flash takes; a record past it is refused.
constexpr int kMaxConvolutionSide = 15;

QRectF ReadRect(Reader& r);
QTransform ReadMatrix(Reader& r);
// withAlpha: the CXFORMWITHALPHA form of the later placement and button tags.
ColorTransform ReadColorTransform(Reader& r, bool withAlpha);
QColor ReadRgb(Reader& r);
QColor ReadRgba(Reader& r);
// Records past what Flash takes (a convolution matrix past kMaxConvolutionSide a side) are
// read past and left out, each with a line in refused when given.
std::vector<Filter> ReadFilters(Reader& r, std::vector<std::string>* refused = nullptr);

}  // namespace swfplayer
