/*
 * Draws the control-bar symbols, the button relief, the index arrows and the larger icons from
 * simple distance shapes. Apart from the relief, which is computed pixel by pixel with Shade, the
 * pictures start clear and are built up with Fill from back to front: a translucent shadow where
 * there is one, then the body, then the details. The order of the calls therefore decides what
 * covers what. The two icon functions draw in a 48-unit design and scale it to the requested size.
 */
#include <cmath>
#include <functional>

#include "resources/generator/Artwork.h"
#include "resources/generator/Shapes.h"

namespace resgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
using Distance = std::function<double(Point)>;

// Moving the sample point back by (dx, dy) moves the shape forward by the same amount, which is
// how the shadows are placed down and to the right.
Point Shift(Point p, double dx, double dy) {
    return {p.x - dx, p.y - dy};
}

double Speaker(Point p) {
    return Polygon(p, {{3, 7.5}, {6.5, 7.5}, {10.5, 4}, {10.5, 16}, {6.5, 12.5}, {3, 12.5}});
}

// The nine cells, each in its own 20 x 20 coordinates.
double IconShape(int cell, Point p) {
    switch (cell) {
        case 0:  // muted speaker
            return Union(Speaker(p), Union(Segment(p, {12.5, 7}, {17.5, 13}, 1.8),
                                           Segment(p, {12.5, 13}, {17.5, 7}, 1.8)));
        case 1:  // curved arrow back
            return Union(Arc(p, {11, 11}, 5, 2, -kPi / 2, 1.5 * kPi),
                         Polygon(p, {{5.5, 6}, {11, 2.5}, {11, 9.5}}));
        case 2:  // bar and left triangle
            return Union(Box(p, 4, 5, 6.5, 15), Polygon(p, {{16, 5}, {16, 15}, {7.5, 10}}));
        case 3:  // two bars
            return Union(Box(p, 5.5, 5, 8.5, 15), Box(p, 11.5, 5, 14.5, 15));
        case 4:  // right triangle
            return Polygon(p, {{6.5, 4.5}, {6.5, 15.5}, {15.5, 10}});
        case 5:  // right triangle and bar
            return Union(Polygon(p, {{4, 5}, {4, 15}, {12.5, 10}}), Box(p, 13.5, 5, 16, 15));
        case 6:  // two right triangles and bar
            return Union(Union(Polygon(p, {{2.5, 5.5}, {2.5, 14.5}, {8.5, 10}}),
                               Polygon(p, {{8.5, 5.5}, {8.5, 14.5}, {14.5, 10}})),
                         Box(p, 15, 5.5, 17.5, 14.5));
        case 7:  // speaker
            return Union(Speaker(p), Union(Arc(p, {10.5, 10}, 3.5, 1.5, -0.9, 1.8),
                                           Arc(p, {10.5, 10}, 6.5, 1.5, -0.9, 1.8)));
        default:  // index: four squares
            return Union(Union(Box(p, 4, 4, 9.5, 9.5, 1), Box(p, 10.5, 4, 16, 9.5, 1)),
                         Union(Box(p, 4, 10.5, 9.5, 16, 1), Box(p, 10.5, 10.5, 16, 16, 1)));
    }
}

// Expects coordinates local to the cell. The split at 10 runs through the gap between the squares,
// which end at 9.5 and start again at 10.5, so the colours meet outside the shapes.
Rgba IndexSquareColour(Point p) {
    if (p.y < 10) return p.x < 10 ? Rgb255(232, 64, 52) : Rgb255(72, 190, 72);
    return p.x < 10 ? Rgb255(60, 110, 230) : Rgb255(246, 204, 40);
}

}  // namespace

Canvas ControlBarIcons() {
    Canvas strip(180, 20);
    for (int cell = 0; cell < 9; ++cell) {
        const double left = 20.0 * cell;
        auto local = [left](Point p) { return Point{p.x - left, p.y}; };
        // Fill visits the whole strip for each symbol. Returning a huge distance outside the cell
        // gives no coverage there, so a shape or its shifted shadow cannot spill into a
        // neighbouring icon. Cell 3, for example, may paint from x = 60 up to but not including
        // 80.
        auto inCell = [left](Point p) { return p.x >= left && p.x < left + 20; };
        // A soft dark shadow down and right keeps the light symbol visible on light faces.
        strip.Fill([&](Point p) { return inCell(p) ? IconShape(cell, Shift(local(p), 1, 1)) : 1e9; },
                   Rgba{0, 0, 0, 0.45});
        // The index squares keep their own colours; the other symbols share a light grey gradient.
        if (cell == 8)
            strip.Fill([&](Point p) { return inCell(p) ? IconShape(cell, local(p)) : 1e9; },
                       [&](Point p) { return IndexSquareColour(local(p)); });
        else
            strip.Fill([&](Point p) { return inCell(p) ? IconShape(cell, local(p)) : 1e9; },
                       [](Point p) { return Mix(Rgb255(250, 250, 250), Rgb255(214, 214, 214), p.y / 20); });
    }
    return strip;
}

Canvas ControlBarRelief() {
    Canvas relief(512, 256, {0.5, 0.5, 0.5, 1});
    relief.Shade([](double x, double y) {
        double v;
        if (x < 256) {
            // A square button: a gentle dome from top to bottom, lit bevels at the top and
            // left, shaded ones at the bottom and right.
            v = 0.5 + 0.12 * (0.5 - y / 256);
            // Distances to the four edges. The nearer of top and left competes with the nearer of
            // bottom and right, so lit and shaded bevels meet along the diagonal in the two mixed
            // corners. Halfway into a bevel, at 7 pixels, the lit side has 0.67 and the shaded
            // side 0.34.
            const double top = y, left = x, bottom = 256 - y, right = 256 - x;
            const double lit = std::min(top, left), shaded = std::min(bottom, right);
            if (std::min(lit, shaded) < 14)
                v = lit < shaded ? 0.5 + 0.34 * (1 - lit / 14) : 0.5 - 0.32 * (1 - shaded / 14);
        } else {
            // A round button: a lit hemisphere with a highlight.
            const double dx = (x - 384) / 120, dy = (y - 128) / 120, r2 = dx * dx + dy * dy;
            // Outside the disc the relief is flat. The early return also keeps the square root
            // below real.
            if (r2 >= 1) return Rgba{0.5, 0.5, 0.5, 1};
            const double nz = std::sqrt(1 - r2);
            // A light of length 1 from the upper left. Subtracting lz makes the shade 0 where the
            // surface faces the viewer, so the button's middle stays near mid-grey.
            const double lx = -0.5, ly = -0.5, lz = 0.7071;
            const double shade = dx * lx + dy * ly + nz * lz - lz;
            const double highlight = std::pow(std::max(0.0, dx * lx + dy * ly + nz * lz), 24);
            v = 0.5 + 0.45 * shade + 0.3 * highlight;
            // (1 - r) * 120 is the distance to the rim in pixels, so the relief fades to flat over
            // the last pixel.
            v = 0.5 + (v - 0.5) * Clamp01((1 - std::sqrt(r2)) * 120);  // anti-aliased rim
        }
        // Needed at the lower right of the round button, where the shade falls below -1.1 and
        // would take v under 0.
        v = Clamp01(v);
        return Rgba{v, v, v, 1};
    });
    return relief;
}

Canvas IndexArrows() {
    Canvas arrows(128, 64);
    const std::vector<Point> shapes[] = {
        {{32, 5}, {53, 27}, {11, 27}},      // up
        {{11, 37}, {53, 37}, {32, 59}},     // down
        {{69, 32}, {91, 11}, {91, 53}},     // left
        {{123, 32}, {101, 11}, {101, 53}},  // right
    };
    for (const auto& shape : shapes) {
        // Subtracting 1.5 grows the triangle by that many pixels and rounds its corners: the up
        // arrow's tip moves from y = 5 to 3.5.
        arrows.Fill([&](Point p) { return Polygon(Shift(p, 1, 1.5), shape) - 1.5; }, Rgba{0, 0, 0, 0.35});
        arrows.Fill([&](Point p) { return Polygon(p, shape) - 1.5; },
                    [](Point p) {
                        // The remainder restarts the gradient every 32 pixels, so the down arrow
                        // at y = 40 gets the same shade as the up arrow at y = 8.
                        return Mix(Rgb255(255, 255, 255), Rgb255(206, 206, 206), std::fmod(p.y, 32.0) / 32);
                    });
    }
    return arrows;
}

Canvas MovieSymbol() {
    Canvas symbol(96, 96);
    symbol.Fill([](Point p) { return Box(Shift(p, 2, 3), 6, 14, 90, 82, 7); }, Rgba{0, 0, 0, 0.35});
    symbol.Fill([](Point p) { return Box(p, 6, 14, 90, 82, 7); }, Rgb255(44, 44, 54));
    for (int i = 0; i < 7; ++i) {
        // Seven film holes per edge, 6 wide and 11.5 apart: the first spans 11 to 17, the last 80
        // to 86, inside the body's 6 to 90.
        const double left = 11 + 11.5 * i;
        symbol.Fill(
            [&](Point p) {
                return Union(Box(p, left, 18, left + 6, 24, 1.5), Box(p, left, 72, left + 6, 78, 1.5));
            },
            Rgb255(236, 236, 240));
    }
    // The gradient's 29 and 38 are the screen's top and height, so they must change together with
    // the box.
    symbol.Fill([](Point p) { return Box(p, 13, 29, 83, 67, 3); },
                [](Point p) { return Mix(Rgb255(110, 170, 236), Rgb255(40, 90, 170), (p.y - 29) / 38); });
    symbol.Fill(
        [](Point p) {
            return Polygon(p, {{40, 36}, {40, 60}, {61, 48}}) - 1;
        },
        Rgb255(255, 255, 255));
    return symbol;
}

Canvas UploadPicture() {
    Canvas picture(64, 64);
    // The server: a dark box with two drive bays.
    picture.Fill([](Point p) { return Box(Shift(p, 1, 2), 8, 40, 56, 60, 3); }, Rgba{0, 0, 0, 0.3});
    picture.Fill([](Point p) { return Box(p, 8, 40, 56, 60, 3); }, Rgb255(60, 64, 78));
    for (int i = 0; i < 2; ++i) {
        // Bays start at 44 and 51.5 and are 4 high; the lamp's centre is 2 below the top, level
        // with the middle of its bay.
        const double top = 44 + 7.5 * i;
        picture.Fill([top](Point p) { return Box(p, 13, top, 43, top + 4, 1); }, Rgb255(150, 156, 172));
        picture.Fill([top](Point p) { return Circle(p, {49, top + 2}, 1.8); }, Rgb255(96, 220, 120));
    }
    // The page above it, and the arrow carrying it up.
    picture.Fill([](Point p) { return Box(Shift(p, 1, 2), 30, 4, 54, 34, 2); }, Rgba{0, 0, 0, 0.3});
    picture.Fill([](Point p) { return Box(p, 30, 4, 54, 34, 2); }, Rgb255(250, 250, 246));
    for (int i = 0; i < 4; ++i) {
        // Text lines start at 10, 15.5, 21 and 26.5; the last ends at 28.5, clear of the page's
        // bottom at 34.
        const double top = 10 + 5.5 * i;
        picture.Fill([top](Point p) { return Box(p, 34, top, 50, top + 2, 1); }, Rgb255(120, 150, 200));
    }
    picture.Fill(
        [](Point p) {
            return Polygon(p, {{6, 22}, {16, 8}, {26, 22}, {20, 22}, {20, 36}, {12, 36}, {12, 22}});
        },
        [](Point p) { return Mix(Rgb255(80, 170, 250), Rgb255(30, 90, 190), (p.y - 8) / 28); });
    return picture;
}

Canvas ProgramIcon(int size) {
    const double k = size / 48.0;
    Canvas icon(size, size);
    // Shapes in a 48-unit design, distances scaled back to pixels.
    auto at = [k](const std::function<double(Point)>& shape) {
        // Dividing by k takes a pixel to design units, and multiplying the distance by k brings it
        // back to pixels. Without that second step the one-pixel soft edge would widen or narrow
        // with the icon's size. At size 96, k is 2 and 0.25 design units become 0.5 pixels. The
        // shape is captured by value because the returned function outlives the call.
        return [k, shape](Point p) { return shape({p.x / k, p.y / k}) * k; };
    };
    icon.Fill(at([](Point p) { return Box(p, 5, 8, 46, 43, 2.5); }), Rgba{0, 0, 0, 0.35});
    icon.Fill(at([](Point p) { return Box(p, 2, 5, 43, 40, 2.5); }), Rgb255(248, 248, 244));
    // Colour functions receive pixel positions, not design units, so they divide by k themselves.
    icon.Fill(at([](Point p) { return Box(p, 5, 8, 40, 37); }),
              [k](Point p) { return Mix(Rgb255(56, 120, 206), Rgb255(170, 212, 244), (p.y / k - 8) / 20); });
    icon.Fill(at([](Point p) {
                  return Intersect(Circle(p, {31, 16}, 4.5), Box(p, 5, 8, 40, 37));
              }),
              Rgb255(255, 214, 64));
    icon.Fill(at([](Point p) {
                  return Intersect(
                      Polygon(p, {{5, 30}, {16, 19}, {25, 27}, {31, 22}, {40, 31}, {40, 37}, {5, 37}}),
                      Box(p, 5, 8, 40, 37));
              }),
              Rgb255(60, 140, 64));
    // The white disc goes under the orange one and leaves a ring 1.5 units wide, which separates
    // the badge from the landscape.
    icon.Fill(at([](Point p) { return Circle(p, {37, 37}, 9.5); }), Rgb255(255, 255, 255));
    icon.Fill(at([](Point p) { return Circle(p, {37, 37}, 8); }), Rgb255(238, 112, 32));
    icon.Fill(at([](Point p) {
                  return Polygon(p, {{34, 32}, {34, 42}, {42.5, 37}});
              }),
              Rgb255(255, 255, 255));
    return icon;
}

Canvas PlayerIcon(int size) {
    const double k = size / 48.0;
    Canvas icon(size, size);
    auto at = [k](const std::function<double(Point)>& shape) {
        return [k, shape](Point p) { return shape({p.x / k, p.y / k}) * k; };
    };
    // A blue disc with a white play triangle, the badge of the About frame.
    icon.Fill(at([](Point p) { return Circle(p, {25.5, 25.5}, 21); }), Rgba{0, 0, 0, 0.35});
    icon.Fill(at([](Point p) {
                  // The disc runs from y = 3 to 45, which is where the gradient's 3 and 42 come
                  // from.
                  return Circle(p, {24, 24}, 21);
              }),
              [k](Point p) { return Mix(Rgb255(70, 130, 220), Rgb255(16, 40, 112), (p.y / k - 3) / 42); });
    // The corners average to (24, 24), so the triangle is balanced on the disc's centre, although
    // its box lies further right.
    icon.Fill(at([](Point p) { return Polygon(p, {{18, 13}, {18, 35}, {36, 24}}); }), Rgb255(255, 255, 255));
    return icon;
}

}  // namespace resgen
