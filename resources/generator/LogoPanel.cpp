// The logo panel of the program's About box: a deep teal band along the top and down the
// left edge with a light rule on its inner side, the framed landscape in the corner, and
// the rule ending in a dot near the bottom. Every piece takes the same two profiles, so
// the pieces meet without a seam however the bands are tiled.
#include <algorithm>
#include <cmath>

#include "resources/generator/Artwork.h"
#include "resources/generator/ProgramArt.h"
#include "resources/generator/Shapes.h"

namespace resgen {
namespace {

constexpr int kBand = 64;  // depth of both bands
constexpr int kRule = kBand - 7;

// Lightness (0 the deepest teal, 1 white) at a distance into a band.
double Profile(double at) {
    if (std::abs(at - kRule) < 1.0) return 0.78;
    return 0.06 + 0.22 * Clamp01(at / kBand);
}

Rgba Grey(double v) {
    return {v, v, v, 1};
}

}  // namespace

Canvas LogoTopTile() {
    Canvas piece(8, kBand);
    piece.Shade([](double, double y) { return Grey(Profile(y)); });
    return piece;
}

Canvas LogoLeftTile() {
    Canvas piece(kBand, 8);
    piece.Shade([](double x, double) { return Grey(Profile(x)); });
    return piece;
}

Canvas LogoCorner() {
    Canvas piece(kBand, kBand);
    // Each pixel takes the profile of the nearer edge, so the rules meet in a corner and
    // the piece's right and bottom edges match the tiles.
    piece.Shade([](double x, double y) { return Grey(Profile(std::min(x, y))); });
    // The mark: a light frame holding a landscape in shades of the band.
    piece.Fill([](Point p) { return Box(p, 10, 14, 48, 44, 2); }, Grey(0.92));
    piece.Fill([](Point p) { return Box(p, 13, 17, 45, 41); }, [](Point p) { return Grey(0.62 + 0.2 * (p.y - 17) / 24); });
    piece.Fill([](Point p) { return Circle(p, {37, 24}, 3.5); }, Grey(0.98));
    piece.Fill([](Point p) { return Intersect(Polygon(p, {{13, 35}, {23, 26}, {31, 33}, {37, 29}, {45, 36}, {45, 41}, {13, 41}}),
                                              Box(p, 13, 17, 45, 41)); },
               Grey(0.32));
    return piece;
}

Canvas LogoBottomCorner() {
    Canvas piece(kBand, 48);
    piece.Shade([](double x, double y) { return Grey(y < 20 ? Profile(x) : 0.06 + 0.22 * Clamp01(x / kBand)); });
    piece.Fill([](Point p) { return Circle(p, {kRule + 0.5, 22}, 2.5); }, Grey(0.78));
    return piece;
}

}  // namespace resgen
