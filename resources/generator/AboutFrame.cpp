// The player's About box frame: a blue band down the left and along the top that fades to
// the white of the box, with a thin rule inside each band and the play badge in the corner.
// The pieces meet without a seam because all of them take the same two profiles.
#include <algorithm>
#include <cmath>

#include "resources/generator/Artwork.h"
#include "resources/generator/Shapes.h"

namespace resgen {
namespace {

constexpr int kLeftBand = 72;  // width of the left band (GIF 139, 138 and 137)
constexpr int kTopBand = 56;   // height of the top band (GIF 136 and 138)

// Lightness (0 the darkest blue, 1 white) across a band of the given depth.
double Profile(double at, double depth) {
    const double t = Clamp01(at / (depth - 6));
    const double light = 0.08 + 0.92 * t * t * (3 - 2 * t);
    const double rule = std::abs(at - (depth - 14)) < 0.75 ? 0.35 : 1.0;  // thin rule inside the band
    return std::min(light, std::max(rule, light * 0.5 + 0.5 * rule));
}

Rgba Grey(double v) {
    return {v, v, v, 1};
}

}  // namespace

Canvas AboutTopEdge() {
    Canvas piece(8, kTopBand);
    piece.Shade([](double, double y) { return Grey(Profile(y, kTopBand)); });
    return piece;
}

Canvas AboutLeftEdge() {
    Canvas piece(kLeftBand, 8);
    piece.Shade([](double x, double) { return Grey(Profile(x, kLeftBand)); });
    return piece;
}

Canvas AboutTopLeftCorner() {
    Canvas piece(kLeftBand, kTopBand);
    piece.Shade(
        [](double x, double y) { return Grey(std::min(Profile(x, kLeftBand), Profile(y, kTopBand))); });
    // The badge: a light disc with a dark play triangle.
    piece.Fill([](Point p) { return Circle(p, {27, 25}, 15); }, Grey(0.92));
    piece.Fill([](Point p) { return Polygon(p, {{22, 16}, {22, 34}, {37, 25}}); }, Grey(0.12));
    return piece;
}

Canvas AboutBottomLeftCorner() {
    Canvas piece(kLeftBand, 40);
    piece.Shade([](double x, double y) {
        const double fade = SmoothStep(4, 38, y);
        return Grey(Profile(x, kLeftBand) * (1 - fade) + fade);
    });
    return piece;
}

WinBitmap TintedFramePiece(const Canvas& lightness, const Rgba& deep) {
    // 256 shades from the deep colour to white as the palette.
    RGBQUAD palette[256];
    for (int i = 0; i < 256; ++i) {
        const Rgba c = Mix(deep, Rgb255(255, 255, 255), i / 255.0);
        palette[i] = {BYTE(std::lround(c.b * 255)), BYTE(std::lround(c.g * 255)),
                      BYTE(std::lround(c.r * 255)), 0};
    }
    const WinBitmap grey = lightness.ToGrey8();
    WinBitmap picture(grey.Width(), grey.Height(), 8, palette);
    for (int y = 0; y < grey.Height(); ++y) std::copy_n(grey.Row(y), grey.Width(), picture.Row(y));
    return picture;
}

}  // namespace resgen
