/*
 * Paints two pieces into the caller's canvas, a tilted photo print and a round play badge, and
 * supplies two brand colours. Both pieces are built back to front from a soft shadow upwards, so
 * the order of the fills decides what covers what. The print's shapes are described upright about
 * its centre, and each pixel is turned into those axes first.
 */
#include "resources/generator/ProgramArt.h"

#include <cmath>

#include "resources/generator/Shapes.h"

namespace resgen {
namespace {

// Undoes the turn: the point is taken relative to the centre and rotated by minus the angle.
// Distances survive this, so shapes measured in local axes still have their edges in pixels.
Point ToLocal(Point p, Point centre, double angle) {
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    const double c = std::cos(angle), s = std::sin(angle);
    return {dx * c + dy * s, -dx * s + dy * c};
}

struct Scene {
    Rgba skyTop, skyBottom, sun, farHill, nearHill;
};

const Scene kScenes[] = {
    {Rgb255(56, 120, 206), Rgb255(170, 212, 244), Rgb255(255, 214, 64), Rgb255(96, 168, 92), Rgb255(52, 128, 60)},
    {Rgb255(236, 110, 84), Rgb255(252, 206, 128), Rgb255(255, 244, 200), Rgb255(150, 92, 132), Rgb255(84, 52, 96)},
    {Rgb255(92, 170, 200), Rgb255(214, 236, 240), Rgb255(255, 255, 236), Rgb255(40, 120, 150), Rgb255(20, 84, 108)},
};

}  // namespace

Rgba BrandInk() {
    return Rgb255(14, 62, 92);
}

Rgba BrandOrange() {
    return Rgb255(238, 112, 32);
}

void DrawPrint(Canvas& canvas, Point centre, double width, double height, double angle, int scene) {
    const double hw = width / 2, hh = height / 2, border = std::round(width / 18);
    auto local = [=](Point p) { return ToLocal(p, centre, angle); };
    // A soft shadow below and to the right.
    canvas.Fill([=](Point p) { return Box(local({p.x - 3, p.y - 5}), -hw, -hh, hw, hh, 3) / 5; }, Rgba{0, 0, 0, 0.28});
    canvas.Fill([=](Point p) { return Box(local(p), -hw, -hh, hw, hh, 2); }, Rgb255(252, 252, 248));
    // Scenes past 2 start over, so 3 gives 0; a negative number would give a negative index, so
    // the caller must pass 0 or more. The 3 is the length of kScenes.
    const Scene& s = kScenes[scene % 3];
    const double left = -hw + border, top = -hh + border, right = hw - border, bottom = hh - border;
    auto inside = [=](Point q) { return Box(q, left, top, right, bottom); };
    canvas.Fill([=](Point p) { return inside(local(p)); },
                [=](Point p) { return Mix(s.skyTop, s.skyBottom, Clamp01((local(p).y - top) / (bottom - top))); });
    const double w = right - left, h = bottom - top;
    // Turns fractions of the picture, (0, 0) top left and (1, 1) bottom right, into local pixels,
    // so the scene scales with the print.
    auto at = [=](double fx, double fy) { return Point{left + fx * w, top + fy * h}; };
    canvas.Fill([=](Point p) { return Intersect(Circle(local(p), at(0.72, 0.3), h * 0.14), inside(local(p))); }, s.sun);
    canvas.Fill(
        [=](Point p) {
            return Intersect(Polygon(local(p), {at(0, 0.62), at(0.3, 0.4), at(0.55, 0.6), at(0.8, 0.45), at(1, 0.58),
                                                at(1, 1), at(0, 1)}),
                             inside(local(p)));
        },
        s.farHill);
    canvas.Fill(
        [=](Point p) {
            return Intersect(Polygon(local(p), {at(0, 0.8), at(0.4, 0.64), at(0.7, 0.78), at(1, 0.7), at(1, 1), at(0, 1)}),
                             inside(local(p)));
        },
        s.nearHill);
}

void DrawPlayBadge(Canvas& canvas, Point c, double r) {
    canvas.Fill([=](Point p) { return Circle({p.x - 1.5, p.y - 2.5}, c, r) / 3; }, Rgba{0, 0, 0, 0.3});
    canvas.Fill([=](Point p) { return Circle(p, c, r); }, Rgb255(255, 255, 255));
    // At 0.84 of the radius the disc leaves a white ring; for r = 50 that is 8 pixels.
    canvas.Fill([=](Point p) { return Circle(p, c, r * 0.84); },
                [=](Point p) { return Mix(Rgb255(250, 150, 64), BrandOrange(), Clamp01((p.y - c.y + r) / (2 * r))); });
    const double k = r * 0.42;
    canvas.Fill([=](Point p) { return Polygon(p, {{c.x - 0.7 * k, c.y - k}, {c.x - 0.7 * k, c.y + k}, {c.x + k, c.y}}); },
                Rgb255(255, 255, 255));
}

}  // namespace resgen
