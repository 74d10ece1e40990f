/*
 * Paints three strips of button images from shape formulas. An icon is a list of layers, each a
 * signed distance with one colour, and small builders return either a single shape or a whole icon
 * that can be stacked on another. The icon tables put the pictures in cell order, then Strip
 * scales each unit cell to pixels and fills its layers in turn, so a later layer covers an earlier
 * one. The main tool bar borrows pictures from the 24-pixel table by index, so reordering that
 * table changes both strips.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "resources/generator/Artwork.h"
#include "resources/generator/Shapes.h"

// The dialogs' flat image buttons: small coloured pictures on a clear ground, each drawn
// from a few shapes in a cell of 1 x 1.
namespace resgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

using Shape = std::function<double(Point)>;
// The shape works in cell units, with y growing downwards and negative values inside; Strip
// converts points on the way in and distances on the way out.
struct Layer {
    Shape shape;
    Rgba colour;
};
using Icon = std::vector<Layer>;

const Rgba kInk = Rgb255(40, 44, 56);
const Rgba kBlue = Rgb255(36, 96, 196);
const Rgba kGreen = Rgb255(40, 150, 60);
const Rgba kRed = Rgb255(206, 40, 36);
const Rgba kYellow = Rgb255(238, 190, 50);
const Rgba kPaper = Rgb255(250, 250, 246);
const Rgba kGrey = Rgb255(150, 152, 160);
const Rgba kSky = Rgb255(120, 176, 230);

Shape Stroke(Point a, Point b, double width) {
    // Captured by value, as in the builders below, because the shape is called long after the
    // arguments of this function are gone.
    return [=](Point p) { return Segment(p, a, b, width); };
}
Shape Rect(double l, double t, double r, double b, double radius = 0) {
    return [=](Point p) { return Box(p, l, t, r, b, radius); };
}
Shape Frame(double l, double t, double r, double b, double width) {
    // Cuts a box inset by `width` out of the full one, so the border lies wholly inside the given
    // edges. Twice the width must stay below the shorter side, or there is no hole to cut.
    return [=](Point p) { return Subtract(Box(p, l, t, r, b), Box(p, l + width, t + width, r - width, b - width)); };
}
Shape Poly(std::vector<Point> points) {
    return [points = std::move(points)](Point p) { return Polygon(p, points); };
}
Shape Disc(Point c, double r) {
    return [=](Point p) { return Circle(p, c, r); };
}
Shape Join(Shape a, Shape b) {
    // Merging two shapes gives one layer, so the pair has one colour and is filled once, even
    // where the parts overlap.
    return [=](Point p) { return Union(a(p), b(p)); };
}

// An arrow from a to b: a shaft and a head.
Shape Arrow(Point a, Point b, double width) {
    // The two points must differ, since the direction is found by dividing by the length. The
    // shaft stops at the base of the head, so its round end stays behind the tip. For a = (0.5,
    // 0.16), b = (0.5, 0.86) and width 0.14 the head is 0.308 long, its base lies at y = 0.552 and
    // its corners at x = 0.254 and 0.746.
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    const double ux = dx / length, uy = dy / length, head = width * 2.2;
    const Point base{b.x - ux * head, b.y - uy * head};
    return Join(Stroke(a, base, width), Poly({{b.x, b.y},
                                               {base.x - uy * head * 0.8, base.y + ux * head * 0.8},
                                               {base.x + uy * head * 0.8, base.y - ux * head * 0.8}}));
}

// A turning arrow around the centre, its head at the end of the sweep.
Shape Turn(bool clockwise) {
    const Point c{0.5, 0.55};
    // Angles grow clockwise on screen. The clockwise arrow runs from -0.95 pi to 0.4 pi, and the
    // other from -0.05 pi back to -1.4 pi, which is its mirror image.
    const double r = 0.28, start = clockwise ? -kPi * 0.95 : -kPi * 0.05, sweep = kPi * 1.35;
    const double from = clockwise ? start : start - sweep + kPi * 2;
    const double end = clockwise ? start + sweep : start - sweep;
    const Point tip{c.x + r * std::cos(end), c.y + r * std::sin(end)};
    // The unit tangent in the direction of travel at the end of the sweep. It places the point of
    // the head 0.16 ahead of the arc's end, and turned by a right angle it places the two corners
    // 0.14 to either side.
    const double tx = clockwise ? -std::sin(end) : std::sin(end), ty = clockwise ? std::cos(end) : -std::cos(end);
    // Arc sweeps clockwise only, so the anticlockwise arrow is drawn from its end: -1.4 pi plus
    // the sweep of 1.35 pi arrives at its start, -0.05 pi.
    const Shape arc = [=](Point p) { return Arc(p, c, r, 0.11, clockwise ? from : end, sweep); };
    return Join(arc, Poly({{tip.x + tx * 0.16, tip.y + ty * 0.16},
                           {tip.x - ty * 0.14, tip.y + tx * 0.14},
                           {tip.x + ty * 0.14, tip.y - tx * 0.14}}));
}

Icon Page(Rgba fill = kPaper) {
    // The fill is inset by 0.05 on every side, and what remains visible of the first layer is the
    // outline.
    return {{Rect(0.22, 0.12, 0.78, 0.88, 0.03), kInk}, {Rect(0.27, 0.17, 0.73, 0.83), fill}};
}
Icon Folder() {
    return {{Rect(0.1, 0.25, 0.45, 0.4, 0.04), Scale(kYellow, 0.8)},
            {Rect(0.1, 0.32, 0.9, 0.82, 0.05), Scale(kYellow, 0.75)},
            {Rect(0.13, 0.38, 0.87, 0.79, 0.04), kYellow}};
}
Icon Landscape(double l, double t, double r, double b) {
    const double w = r - l, h = b - t;
    // The sun and hills are placed as fractions of the picture, but the border stays 0.04 wide at
    // any size. Order matters here: the right hill comes last and overlaps the left one.
    return {{Rect(l, t, r, b), kInk},
            {Rect(l + 0.04, t + 0.04, r - 0.04, b - 0.04), kSky},
            {Disc({l + w * 0.7, t + h * 0.32}, w * 0.1), kYellow},
            {Poly({{l + 0.04, b - 0.04}, {l + w * 0.38, t + h * 0.42}, {l + w * 0.62, b - 0.04}}), kGreen},
            {Poly({{l + w * 0.45, b - 0.04}, {l + w * 0.7, t + h * 0.55}, {r - 0.04, b - 0.04}}), Scale(kGreen, 0.75)}};
}
Icon Plus(Rgba colour, double cx = 0.5, double cy = 0.5, double size = 0.3) {
    // `size` is the half-length of an arm before its round ends, which add half the stroke width.
    // At the default 0.3 the stroke is 0.135 wide and the sign reaches 0.3675 from its centre,
    // which matters when it is placed near a cell edge.
    return {{Stroke({cx - size, cy}, {cx + size, cy}, size * 0.45), colour},
            {Stroke({cx, cy - size}, {cx, cy + size}, size * 0.45), colour}};
}
Icon Cross(Rgba colour, double cx = 0.5, double cy = 0.5, double size = 0.26) {
    // `size` is measured along each axis, not along the diagonal; the round ends bring the default
    // reach to about 0.33 from the centre.
    return {{Stroke({cx - size, cy - size}, {cx + size, cy + size}, size * 0.55), colour},
            {Stroke({cx - size, cy + size}, {cx + size, cy - size}, size * 0.55), colour}};
}
Icon Lines(const std::vector<std::pair<double, double>>& spans, Rgba colour = kInk) {
    Icon icon;
    double y = 0.24;
    // Each span holds the left and right end of one row. Four rows fall at y = 0.24, 0.41, 0.58
    // and 0.75; a sixth would already be centred below the cell.
    for (auto [l, r] : spans) {
        icon.push_back({Stroke({l, y}, {r, y}, 0.09), colour});
        y += 0.17;
    }
    return icon;
}
Icon Magnifier(bool plus) {
    // The handle goes first because its round end reaches in to about 0.21 from the lens centre,
    // where the rim, 0.19 to 0.27, then covers it. The bar must follow the glass disc or it would
    // be hidden.
    Icon icon{{Stroke({0.6, 0.6}, {0.86, 0.86}, 0.14), kInk},
              {[](Point p) { return Ring(p, {0.4, 0.4}, 0.19, 0.27); }, kInk},
              {Disc({0.4, 0.4}, 0.19), Mix(kSky, kPaper, 0.5)},
              {Stroke({0.29, 0.4}, {0.51, 0.4}, 0.07), kInk}};
    if (plus) icon.push_back({Stroke({0.4, 0.29}, {0.4, 0.51}, 0.07), kInk});
    return icon;
}
// Small boxes for the arrangement buttons.
Icon Boxes(const std::vector<std::array<double, 4>>& boxes) {
    Icon icon;
    // Each box is left, top, right, bottom, and must be wider and higher than 0.08 to leave room
    // inside its border. Where boxes overlap, the later one is in front.
    for (const auto& b : boxes) {
        icon.push_back({Rect(b[0], b[1], b[2], b[3]), kBlue});
        icon.push_back({Rect(b[0] + 0.04, b[1] + 0.04, b[2] - 0.04, b[3] - 0.04), Mix(kSky, kPaper, 0.4)});
    }
    return icon;
}
Icon With(Icon icon, const Icon& more) {
    // Appending puts `more` on top of `icon`. The first argument is a copy, so a shared picture
    // can be extended several times without changing it.
    icon.insert(icon.end(), more.begin(), more.end());
    return icon;
}
// The letter B from a stem and two bowls.
Shape LetterB() {
    // Each bowl has its hole cut before the union; the holes begin at x = 0.42, where the stem
    // ends, so the stem cannot fill them. The bowls overlap between y = 0.48 and 0.5, which joins
    // them without a gap.
    return [](Point p) {
        const double stem = Box(p, 0.28, 0.18, 0.42, 0.82);
        const double upper = Subtract(Box(p, 0.3, 0.18, 0.66, 0.5, 0.14), Box(p, 0.42, 0.29, 0.52, 0.4));
        const double lower = Subtract(Box(p, 0.3, 0.48, 0.72, 0.82, 0.15), Box(p, 0.42, 0.59, 0.58, 0.71));
        return Union(stem, Union(upper, lower));
    };
}
Shape LetterI() {
    // The stem's top edge lies 0.08 to the right of its bottom edge, and the two serifs are
    // shifted the same way, which gives the slant.
    return Join(Poly({{0.47, 0.18}, {0.6, 0.18}, {0.52, 0.82}, {0.39, 0.82}}),
                Join(Stroke({0.4, 0.19}, {0.68, 0.19}, 0.07), Stroke({0.3, 0.81}, {0.58, 0.81}, 0.07)));
}
Shape LetterT(double l = 0.22, double t = 0.18, double r = 0.78, double b = 0.82) {
    // `stem` is half the stem's thickness, so the stem takes 26 percent of the width and the bar
    // 20 percent of the height, whatever box is given.
    const double mid = (l + r) / 2, stem = (r - l) * 0.13;
    return Join(Rect(l, t, r, t + (b - t) * 0.2), Rect(mid - stem, t, mid + stem, b));
}
Icon Check(Rgba colour, double dx = 0, double dy = 0) {
    // Both strokes meet at (0.46, 0.7), where their round ends close the corner; the offsets must
    // be added to all four points to keep them joined.
    return {{Stroke({0.34 + dx, 0.58 + dy}, {0.46 + dx, 0.7 + dy}, 0.1), colour},
            {Stroke({0.46 + dx, 0.7 + dy}, {0.72 + dx, 0.36 + dy}, 0.1), colour}};
}
Icon Star(Rgba colour, double cx, double cy, double r) {
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between the full radius and 0.45 of it.
        // Starting at -pi / 2 puts the first point straight up, because y grows downwards.
        const double a = -kPi / 2 + i * kPi / 5, k = i % 2 ? r * 0.45 : r;
        points.push_back({cx + k * std::cos(a), cy + k * std::sin(a)});
    }
    return {{Poly(points), colour}};
}
Icon Globe() {
    return {{Disc({0.5, 0.5}, 0.34), kBlue},
            {Disc({0.5, 0.5}, 0.29), kSky},
            {Poly({{0.3, 0.32}, {0.5, 0.26}, {0.56, 0.42}, {0.42, 0.55}, {0.3, 0.48}}), kGreen},
            {Poly({{0.56, 0.58}, {0.72, 0.5}, {0.74, 0.64}, {0.6, 0.76}}), kGreen}};
}

std::vector<Icon> Icons24() {
    const Icon blank{};
    // The index is the cell number in the strip. A slot left unassigned would keep the blank icon,
    // which has no layers and draws nothing. Slots 13, 14, 15, 20, 26, 52 and 54 are also used by
    // MainToolBarIcons.
    std::vector<Icon> icons(62, blank);
    icons[0] = {{Turn(false), kBlue}};
    icons[1] = {{Turn(true), kBlue}};
    icons[2] = Cross(kRed);
    icons[3] = Plus(kGreen);
    icons[4] = {{Arrow({0.5, 0.16}, {0.5, 0.86}, 0.14), kBlue}};
    icons[5] = {{Arrow({0.5, 0.84}, {0.5, 0.14}, 0.14), kBlue}};
    icons[6] = With(Page(), {{Arrow({0.14, 0.5}, {0.4, 0.5}, 0.08), kBlue}, {Arrow({0.86, 0.5}, {0.6, 0.5}, 0.08), kBlue}});
    icons[7] = {{LetterB(), kInk}};
    icons[8] = {{LetterI(), kInk}};
    // The grey square is painted first and offset by 0.14, so only its right and bottom parts show
    // behind the blue one.
    icons[9] = {{Rect(0.3, 0.3, 0.84, 0.84, 0.04), kGrey}, {Rect(0.16, 0.16, 0.7, 0.7, 0.04), kBlue}};
    // These three differ only in what their rows share: the left end 0.16, the middle 0.5, or the
    // right end 0.84.
    icons[10] = Lines({{0.16, 0.84}, {0.16, 0.62}, {0.16, 0.8}, {0.16, 0.56}});
    icons[11] = Lines({{0.16, 0.84}, {0.27, 0.73}, {0.18, 0.82}, {0.3, 0.7}});
    icons[12] = Lines({{0.16, 0.84}, {0.38, 0.84}, {0.2, 0.84}, {0.44, 0.84}});
    icons[13] = {{Stroke({0.3, 0.14}, {0.62, 0.62}, 0.08), kGrey}, {Stroke({0.7, 0.14}, {0.38, 0.62}, 0.08), kGrey},
                 {[](Point p) { return Ring(p, {0.32, 0.74}, 0.07, 0.14); }, kRed},
                 {[](Point p) { return Ring(p, {0.68, 0.74}, 0.07, 0.14); }, kRed}};
    icons[14] = {{Rect(0.14, 0.12, 0.6, 0.66, 0.03), kInk}, {Rect(0.18, 0.16, 0.56, 0.62), kPaper},
                 {Rect(0.4, 0.34, 0.86, 0.88, 0.03), kInk}, {Rect(0.44, 0.38, 0.82, 0.84), kPaper}};
    icons[15] = {{Rect(0.2, 0.18, 0.8, 0.88, 0.05), Scale(kYellow, 0.7)}, {Rect(0.28, 0.26, 0.72, 0.8), kPaper},
                 {Rect(0.36, 0.12, 0.64, 0.26, 0.04), kGrey}};
    icons[16] = Magnifier(true);
    icons[17] = Folder();
    icons[18] = {{Arrow({0.84, 0.5}, {0.14, 0.5}, 0.16), kGreen}};
    icons[19] = {{Arrow({0.16, 0.5}, {0.86, 0.5}, 0.16), kGreen}};
    // Three sheets stepped down to the right, each covering part of the one before. The tick is
    // moved by 0.06 to sit near the middle of the front sheet.
    icons[20] = With({{Rect(0.08, 0.06, 0.58, 0.62, 0.03), kInk}, {Rect(0.12, 0.1, 0.54, 0.58), kPaper},
                      {Rect(0.2, 0.16, 0.7, 0.72, 0.03), kInk}, {Rect(0.24, 0.2, 0.66, 0.68), kPaper},
                      {Rect(0.32, 0.28, 0.84, 0.88, 0.03), kInk}, {Rect(0.36, 0.32, 0.8, 0.84), kPaper}},
                     Check(kGreen, 0.06, 0.06));
    icons[21] = With(Page(), Check(kGreen));
    icons[22] = Magnifier(false);
    icons[23] = With(Star(kYellow, 0.42, 0.46, 0.34), Star(Scale(kYellow, 0.85), 0.78, 0.2, 0.14));
    icons[24] = {{Poly({{0.3, 0.18}, {0.3, 0.82}, {0.82, 0.5}}), kGreen}};
    icons[25] = {{Rect(0.24, 0.24, 0.76, 0.76, 0.04), kRed}};
    // Both arcs are centred on the wide edge of the horn at x = 0.52 and run from -60 to 60
    // degrees, so they open to the right.
    icons[26] = {{Poly({{0.14, 0.38}, {0.3, 0.38}, {0.52, 0.18}, {0.52, 0.82}, {0.3, 0.62}, {0.14, 0.62}}), kInk},
                 {[](Point p) { return Arc(p, {0.52, 0.5}, 0.2, 0.07, -kPi / 3, 2 * kPi / 3); }, kBlue},
                 {[](Point p) { return Arc(p, {0.52, 0.5}, 0.32, 0.07, -kPi / 3, 2 * kPi / 3); }, kBlue}};
    icons[27] = {{LetterT(), kInk}};
    // Each link has its own hole cut before painting, so the first link stays visible through the
    // hole of the second where they overlap, from x = 0.44 to 0.56.
    icons[28] = {{[](Point p) { return Subtract(Box(p, 0.12, 0.36, 0.56, 0.64, 0.14), Box(p, 0.2, 0.44, 0.48, 0.56, 0.06)); }, kBlue},
                 {[](Point p) { return Subtract(Box(p, 0.44, 0.36, 0.88, 0.64, 0.14), Box(p, 0.52, 0.44, 0.8, 0.56, 0.06)); }, kBlue}};
    icons[29] = {{Rect(0.12, 0.24, 0.88, 0.76, 0.03), kInk}, {Rect(0.16, 0.28, 0.84, 0.72), kPaper},
                 {Stroke({0.17, 0.3}, {0.5, 0.54}, 0.06), kInk}, {Stroke({0.83, 0.3}, {0.5, 0.54}, 0.06), kInk}};
    // In this group the boxes share their left edges, their centres or their right edges, beside a
    // red guide. The centred version adds the guide last, since it crosses the boxes and would
    // otherwise be covered.
    icons[30] = With({{Stroke({0.14, 0.1}, {0.14, 0.9}, 0.06), kRed}}, Boxes({{0.18, 0.18, 0.78, 0.42}, {0.18, 0.58, 0.56, 0.82}}));
    icons[31] = With(Boxes({{0.2, 0.18, 0.8, 0.42}, {0.31, 0.58, 0.69, 0.82}}), {{Stroke({0.5, 0.1}, {0.5, 0.9}, 0.06), kRed}});
    icons[32] = With({{Stroke({0.86, 0.1}, {0.86, 0.9}, 0.06), kRed}}, Boxes({{0.22, 0.18, 0.82, 0.42}, {0.44, 0.58, 0.82, 0.82}}));
    icons[33] = {{Stroke({0.5, 0.5}, {0.5, 0.9}, 0.06), kInk}, {Rect(0.3, 0.44, 0.7, 0.52, 0.03), kRed},
                 {Rect(0.38, 0.14, 0.62, 0.46, 0.06), kRed}};
    icons[34] = With(Page(), {{Stroke({0.18, 0.84}, {0.82, 0.16}, 0.1), kRed}});
    icons[35] = {{Frame(0.12, 0.16, 0.88, 0.84, 0.05), kBlue}, {LetterT(0.3, 0.28, 0.7, 0.72), kInk}};
    icons[36] = Landscape(0.1, 0.18, 0.9, 0.82);
    icons[37] = {{Rect(0.12, 0.2, 0.88, 0.8, 0.04), kInk}, {Rect(0.2, 0.28, 0.8, 0.72), kRed},
                 {Poly({{0.4, 0.36}, {0.4, 0.64}, {0.64, 0.5}}), kPaper}};
    icons[38] = {{Rect(0.12, 0.14, 0.6, 0.62, 0.03), kBlue}, {Disc({0.6, 0.6}, 0.27), kGreen}};
    // The same scheme turned on its side: shared top edges, centres and bottom edges, again with
    // the middle guide painted over the boxes.
    icons[39] = With({{Stroke({0.1, 0.14}, {0.9, 0.14}, 0.06), kRed}}, Boxes({{0.18, 0.18, 0.42, 0.78}, {0.58, 0.18, 0.82, 0.56}}));
    icons[40] = With(Boxes({{0.18, 0.2, 0.42, 0.8}, {0.58, 0.31, 0.82, 0.69}}), {{Stroke({0.1, 0.5}, {0.9, 0.5}, 0.06), kRed}});
    icons[41] = With({{Stroke({0.1, 0.86}, {0.9, 0.86}, 0.06), kRed}}, Boxes({{0.18, 0.22, 0.42, 0.82}, {0.58, 0.44, 0.82, 0.82}}));
    // This icon and the next hold the same two boxes in opposite order. Here the upper right box
    // comes last and is in front; in the next it is the lower left one.
    icons[42] = With(Boxes({{0.1, 0.36, 0.56, 0.86}, {0.34, 0.14, 0.8, 0.62}}), {{Arrow({0.88, 0.86}, {0.88, 0.5}, 0.08), kGreen}});
    icons[43] = With(Boxes({{0.34, 0.14, 0.8, 0.62}, {0.1, 0.36, 0.56, 0.86}}), {{Arrow({0.88, 0.5}, {0.88, 0.86}, 0.08), kGreen}});
    icons[44] = With({{Frame(0.06, 0.06, 0.94, 0.94, 0.04), kGrey}}, Boxes({{0.16, 0.16, 0.5, 0.5}, {0.5, 0.5, 0.84, 0.84}}));
    icons[45] = Boxes({{0.08, 0.08, 0.42, 0.42}, {0.58, 0.58, 0.92, 0.92}});
    icons[46] = {{Poly({{0.5, 0.14}, {0.86, 0.8}, {0.14, 0.8}}), kGreen}};
    icons[47] = With(Boxes({{0.16, 0.1, 0.84, 0.36}, {0.16, 0.5, 0.84, 0.76}}), {{Stroke({0.16, 0.88}, {0.84, 0.88}, 0.06), kRed}});
    icons[48] = With(Boxes({{0.1, 0.16, 0.36, 0.84}, {0.5, 0.16, 0.76, 0.84}}), {{Stroke({0.88, 0.16}, {0.88, 0.84}, 0.06), kRed}});
    // Equal gaps carry the meaning here: 0.26 to 0.4 and 0.6 to 0.74 are both 0.14. The next icon
    // uses the same numbers vertically.
    icons[49] = Boxes({{0.06, 0.3, 0.26, 0.7}, {0.4, 0.3, 0.6, 0.7}, {0.74, 0.3, 0.94, 0.7}});
    icons[50] = Boxes({{0.3, 0.06, 0.7, 0.26}, {0.3, 0.4, 0.7, 0.6}, {0.3, 0.74, 0.7, 0.94}});
    icons[51] = With(Boxes({{0.06, 0.34, 0.3, 0.66}, {0.38, 0.34, 0.62, 0.66}, {0.7, 0.34, 0.94, 0.66}}),
                     {{Stroke({0.4, 0.36}, {0.6, 0.36}, 0.04), kRed}, {Stroke({0.4, 0.64}, {0.6, 0.64}, 0.04), kRed}});
    icons[52] = {{Rect(0.08, 0.16, 0.92, 0.76, 0.04), kInk}, {Rect(0.13, 0.21, 0.87, 0.71), kSky},
                 {Poly({{0.42, 0.3}, {0.42, 0.62}, {0.66, 0.46}}), kGreen}, {Rect(0.36, 0.78, 0.64, 0.86), kInk}};
    icons[53] = With(Page(), Lines({{0.33, 0.67}, {0.33, 0.6}, {0.33, 0.67}, {0.33, 0.55}}, kBlue));
    icons[54] = {{Disc({0.5, 0.5}, 0.36), kBlue}, {Disc({0.5, 0.3}, 0.06), kPaper}, {Rect(0.44, 0.42, 0.56, 0.74, 0.03), kPaper}};
    icons[55] = Globe();
    icons[56] = With(Folder(), {{Arrow({0.5, 0.04}, {0.5, 0.6}, 0.1), kGreen}});
    icons[57] = With(Folder(), {{Arrow({0.5, 0.62}, {0.5, 0.04}, 0.1), kBlue}});
    icons[58] = With(Folder(), Plus(kGreen, 0.7, 0.66, 0.2));
    icons[59] = With(Folder(), Cross(kRed, 0.7, 0.66, 0.16));
    icons[60] = With(Globe(), Plus(kGreen, 0.74, 0.74, 0.18));
    icons[61] = {{Stroke({0.22, 0.78}, {0.72, 0.28}, 0.16), kYellow}, {Stroke({0.68, 0.32}, {0.8, 0.2}, 0.16), kRed},
                 {Poly({{0.14, 0.86}, {0.18, 0.68}, {0.32, 0.82}}), kInk}};
    return icons;
}

std::vector<Icon> Icons16() {
    // List position is the cell number: left, right, cross, plus, down, up. Cells 2 to 5 show the
    // same signs as cells 2 to 5 of Icons24.
    return {{{Poly({{0.68, 0.2}, {0.68, 0.8}, {0.28, 0.5}}), kInk}},
            {{Poly({{0.32, 0.2}, {0.32, 0.8}, {0.72, 0.5}}), kInk}},
            Cross(kRed),
            Plus(kGreen),
            {{Poly({{0.2, 0.32}, {0.8, 0.32}, {0.5, 0.72}}), kInk}},
            {{Poly({{0.2, 0.68}, {0.8, 0.68}, {0.5, 0.28}}), kInk}}};
}

// The main tool bar's buttons, in their order on the bar.
std::vector<Icon> MainToolBarIcons() {
    const std::vector<Icon> small = Icons24();
    const Icon floppy{{Rect(0.14, 0.12, 0.86, 0.88, 0.05), kBlue},
                      {Rect(0.26, 0.12, 0.74, 0.42), kPaper},
                      {Rect(0.3, 0.58, 0.7, 0.88), kGrey},
                      {Rect(0.52, 0.64, 0.62, 0.84), kInk}};
    // The picture stops short of the cell's right and bottom edges, so badges centred near (0.74,
    // 0.72) overhang its corner and still fit in the cell.
    const Icon slide = Landscape(0.08, 0.16, 0.78, 0.74);
    return {Page(),
            Folder(),
            floppy,
            small[13],
            small[14],
            small[15],
            small[20],
            small[26],
            With(slide, {{Disc({0.74, 0.72}, 0.2), kBlue}, {Rect(0.71, 0.66, 0.77, 0.84), kPaper},
                         {Disc({0.74, 0.6}, 0.035), kPaper}}),
            small[52],
            With(slide, Plus(kGreen, 0.74, 0.72, 0.18)),
            With(slide, Cross(kRed, 0.74, 0.72, 0.15)),
            {{Turn(false), kBlue}},
            {{Turn(true), kBlue}},
            Boxes({{0.1, 0.12, 0.44, 0.44}, {0.56, 0.12, 0.9, 0.44}, {0.1, 0.56, 0.44, 0.88}, {0.56, 0.56, 0.9, 0.88}}),
            small[54],
            Globe()};
}

// Icons side by side, each in a cell of width x height.
Canvas Strip(const std::vector<Icon>& icons, int width, int height) {
    Canvas strip(int(icons.size()) * width, height);
    // The unit cell is fitted to the shorter side and centred along the longer one. For 20 x 19
    // cells the scale is 19, the inset 0.5 and the drop 0, so x = 30 in the strip becomes (30 - 20
    // - 0.5) / 19 = 0.5 in the second cell.
    const double scale = std::min(width, height);
    const double inset = (width - scale) / 2, drop = (height - scale) / 2;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const double left = double(i) * width;
        for (const Layer& layer : icons[i]) {
            strip.Fill(
                [&](Point p) {
                    // A huge distance counts as far outside, which keeps a shape that overruns its
                    // cell from painting into the neighbours. Inside the cell the distance is
                    // multiplied by the scale, because the point was divided by it and the result
                    // must be in pixels.
                    if (p.x < left || p.x >= left + width) return 1e9;
                    return layer.shape(Point{(p.x - left - inset) / scale, (p.y - drop) / scale}) * scale;
                },
                layer.colour);
        }
    }
    return strip;
}

}  // namespace

Canvas ToolButtonImages24() {
    return Strip(Icons24(), 24, 24);
}

Canvas ToolButtonImages16() {
    return Strip(Icons16(), 16, 16);
}

Canvas MainToolBarImages() {
    return Strip(MainToolBarIcons(), 20, 19);
}

}  // namespace resgen
