#pragma once
// The work QPainter does for what scripts draw, bounded per frame. Its cost for a fill or
// a line grows with the length in pixels of the edges it walks, and a script can add
// hundreds of thousands of edges crossing the whole view: seconds a frame. Each edge costs
// one plus its length on the device (at most the view's reach when the path is cut to the
// view first), a line's twice (both sides of its stroke); past the frame's allowance the
// rest of a path is left out.
//
// An antialiased fill (and a wide line that is more than separate segments, stroked into
// one) costs besides with the square of its crossings, an edge crossing a row of the view
// once: a few dozen slanted edges crossing a 720-row view take a tenth of a second, three
// hundred take seconds, however short the path. So each crossing costs a pixel for every
// kCrossingsAPixel crossings of its path before it, at most kMaxCrossingCost; a vertical
// edge's crossings count a sixth (QPainter walks them fast).

#include <QPainterPath>
#include <QTransform>

namespace swfplayer {

// Measured with Qt 6.4 on a 1280 x 720 view (a pixel of edge about 25 ns): a path of C
// slanted crossings takes about C * C / 256 of them, past 65,536 crossings 8-12 us each.
constexpr double kCrossingsAPixel = 128;
constexpr double kMaxCrossingCost = 512;

// What of a path QPainter rasterizes as a whole, by its crossings.
enum class Crossings {
    kNone,  // cheap however it crosses the view (hairlines; wide lines of lone segments)
    kFill,  // a fill, or a wide line stroked as one outline
};

// How a path's edges are charged.
struct EdgeCosts {
    double reach = 0;   // the most an edge's length counts, device pixels
    double weight = 1;  // times its length (a line: 2, both sides of its stroke)
    Crossings crossings = Crossings::kNone;
    int rows = 0;       // the view's height, device pixels
    double spread = 0;  // how far a line's outline reaches past its edges (half its width)
};

// The first edges of path (its coordinates, world to device pixels) whose cost fits within
// work; work is lowered by their cost, and cut set when any are left out. The path itself
// when it all fits.
QPainterPath WithinWork(const QPainterPath& path, const QTransform& world, const EdgeCosts& costs,
                        double& work, bool& cut);

// Whether a line drawn with a pen wider than a device pixel is stroked as one outline: when
// any of its subpaths is more than one straight segment.
bool StrokedAsOneOutline(const QPainterPath& path);

}  // namespace swfplayer
