/*
 * Draws strips of square playback buttons. A glyph gives the signed distance from a point to its
 * outline in a cell of unit size, and is put together from triangles, bars and other simple
 * shapes. Strip scales each glyph to its own cell and paints it twice, light and then dark, while
 * the functions at the end only choose the glyphs, their order and the cell size.
 */
#include <functional>
#include <vector>

#include "resources/generator/Artwork.h"
#include "resources/generator/Shapes.h"

namespace resgen {
namespace {

using Glyph = std::function<double(Point)>;  // in a cell of 1 x 1

Point Scaled(Point p, double cell) {
    return {p.x / cell, p.y / cell};
}

// x0 is the tip and x1 the flat side. The height from 0.22 to 0.78 is shared with Right and Bar,
// so combined glyphs line up.
double Left(Point p, double x0, double x1) {  // a triangle pointing left
    return Polygon(p, {{x1, 0.22}, {x1, 0.78}, {x0, 0.5}});
}
double Right(Point p, double x0, double x1) {  // a triangle pointing right
    return Polygon(p, {{x0, 0.22}, {x0, 0.78}, {x1, 0.5}});
}
double Bar(Point p, double x0, double x1) {
    return Box(p, x0, 0.22, x1, 0.78);
}

const Glyph kPlay = [](Point p) { return Polygon(p, {{0.3, 0.18}, {0.3, 0.82}, {0.8, 0.5}}); };
const Glyph kPause = [](Point p) { return Union(Bar(p, 0.26, 0.42), Bar(p, 0.58, 0.74)); };
const Glyph kClose = [](Point p) {
    return Union(Segment(p, {0.28, 0.28}, {0.72, 0.72}, 0.13), Segment(p, {0.28, 0.72}, {0.72, 0.28}, 0.13));
};
const Glyph kFullScreen = [](Point p) {
    const double outer = Box(p, 0.14, 0.22, 0.86, 0.78), inner = Box(p, 0.24, 0.32, 0.76, 0.68);
    return Union(Subtract(outer, inner), Box(p, 0.34, 0.42, 0.66, 0.58));
};
const Glyph kOpen = [](Point p) {
    return Union(Box(p, 0.14, 0.34, 0.86, 0.78), Box(p, 0.14, 0.24, 0.46, 0.4));
};
const Glyph kPreviousSlide = [](Point p) { return Union(Bar(p, 0.2, 0.31), Left(p, 0.33, 0.78)); };
// Mirror image of kPreviousSlide: each x becomes 1 - x, so change both together.
const Glyph kNextSlide = [](Point p) { return Union(Right(p, 0.22, 0.67), Bar(p, 0.69, 0.8)); };
const Glyph kRewind = [](Point p) {
    return Union(Bar(p, 0.12, 0.21), Union(Left(p, 0.23, 0.53), Left(p, 0.53, 0.83)));
};
const Glyph kBackSlide = [](Point p) { return Union(Left(p, 0.17, 0.5), Left(p, 0.5, 0.83)); };
const Glyph kBackFrame = [](Point p) { return Union(Left(p, 0.2, 0.6), Bar(p, 0.66, 0.78)); };
const Glyph kForwardFrame = [](Point p) { return Union(Bar(p, 0.22, 0.34), Right(p, 0.4, 0.8)); };
const Glyph kForwardSlide = [](Point p) { return Union(Right(p, 0.17, 0.5), Right(p, 0.5, 0.83)); };

// Dark glyphs with a light edge below and to the right, so they read as engraved on the
// light sculpted faces of the buttons.
Canvas Strip(const std::vector<Glyph>& glyphs, int cell) {
    Canvas strip(int(glyphs.size()) * cell, cell);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const double left = double(i) * cell;
        auto local = [&](Point p) { return Scaled(Point{p.x - left, p.y}, cell); };
        // The range is half open, so a point on a shared border belongs to one cell only.
        auto in = [&](Point p) { return p.x >= left && p.x < left + cell; };
        const Glyph& glyph = glyphs[i];
        strip.Fill(
            [&](Point p) {
                // The glyph measures in cell units, so its distance is multiplied back to pixels;
                // 1e9 means far outside and paints nothing. Shifting by one pixel leaves a light
                // rim once the dark copy covers the rest.
                return in(p) ? glyph(local(Point{p.x - 1, p.y - 1})) * cell : 1e9;
            },
            Rgba{1, 1, 1, 0.7});
        strip.Fill([&](Point p) { return in(p) ? glyph(local(p)) * cell : 1e9; },
                   [&](Point p) { return Mix(Rgb255(70, 70, 78), Rgb255(20, 20, 26), p.y / cell); });
    }
    return strip;
}

}  // namespace

Canvas PlayerButtons() {
    return Strip({kOpen, kPause, kPlay, kClose, kFullScreen}, 20);
}

Canvas StoredShowButtons() {
    return Strip({kPreviousSlide, kPause, kPlay, kNextSlide, kClose, kFullScreen}, 20);
}

// Seven cells of 16 pixels make a 112 x 16 image, with the buttons from left to right in list
// order.
Canvas PreviewButtons() {
    return Strip({kRewind, kBackSlide, kBackFrame, kPause, kPlay, kForwardFrame, kForwardSlide}, 16);
}

Canvas PreviewPageButtons() {
    return Strip({kBackFrame, kPause, kPlay, kForwardFrame, kClose}, 16);
}

}  // namespace resgen
