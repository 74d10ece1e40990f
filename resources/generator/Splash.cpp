// The start-up picture: three prints fanned out with the play badge on the left, the word
// mark "trevolt" drawn in strokes on the right, and below the mark an orange rule with room
// under it for the build number the splash window writes at (350, 250).
#include <cmath>

#include "resources/generator/Artwork.h"
#include "resources/generator/ProgramArt.h"
#include "resources/generator/Shapes.h"

namespace resgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The word mark in strokes 7 pixels wide on an x-height of 36, baseline at y0, from x0.
double WordMark(Point p, double x0, double y0) {
    constexpr double w = 7;
    const double top = y0 - 36, ascender = y0 - 52;
    auto letterT = [&](double x) {
        return Union(Segment(p, {x, ascender}, {x, y0}, w), Segment(p, {x - 8, top}, {x + 9, top}, w));
    };
    double d = letterT(x0 + 8);
    // r: a stem and its shoulder.
    d = Union(d, Segment(p, {x0 + 32, top}, {x0 + 32, y0}, w));
    d = Union(d, Arc(p, {x0 + 48, top + 16}, 16, w, kPi, 0.5 * kPi));
    // e: an open ring with its bar.
    const Point e{x0 + 76, y0 - 18};
    d = Union(d, Arc(p, e, 16, w, 0.3 * kPi, 1.7 * kPi));
    d = Union(d, Segment(p, {e.x - 16, e.y}, {e.x + 16, e.y}, w));
    // o, l and the last t (v is drawn on its own, in orange).
    d = Union(d, Ring(p, {x0 + 160, y0 - 18}, 16 - w / 2, 16 + w / 2));
    d = Union(d, Segment(p, {x0 + 190, ascender}, {x0 + 190, y0}, w));
    return Union(d, letterT(x0 + 210));
}

double LetterV(Point p, double x0, double y0) {
    return Union(Segment(p, {x0 + 103, y0 - 36}, {x0 + 117, y0}, 7), Segment(p, {x0 + 117, y0}, {x0 + 131, y0 - 36}, 7));
}

}  // namespace

Canvas SplashPicture() {
    Canvas picture(500, 300);
    picture.Shade([](double x, double y) {
        const Rgba top = Rgb255(219, 233, 247), bottom = Rgb255(251, 243, 226);
        const double glow = std::exp(-(std::pow((x - 140) / 150, 2) + std::pow((y - 150) / 120, 2)));
        return Mix(Mix(top, bottom, y / 300), Rgb255(255, 255, 255), 0.6 * glow);
    });
    DrawPrint(picture, {118, 140}, 150, 112, -0.24, 1);
    DrawPrint(picture, {140, 150}, 150, 112, -0.06, 2);
    DrawPrint(picture, {160, 158}, 150, 112, 0.12, 0);
    DrawPlayBadge(picture, {226, 214}, 26);

    constexpr double x0 = 262, y0 = 160;
    picture.Fill([](Point p) { return WordMark(p, x0, y0); }, BrandInk());
    picture.Fill([](Point p) { return LetterV(p, x0, y0); }, BrandOrange());
    picture.Fill([](Point p) { return Box(p, x0 + 1, 200, x0 + 222, 203, 1.5); }, BrandOrange());
    return picture;
}

}  // namespace resgen
