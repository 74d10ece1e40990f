#pragma once
// The work QPainter does for what scripts draw, bounded per frame. Its cost for a fill or
// a line grows with the length in pixels of the edges it walks, and a script can add
// hundreds of thousands of edges crossing the whole view: seconds a frame. Each edge costs
// one plus its length on the device (at most the view's reach), a line's twice (both sides
// of its stroke); past the frame's allowance the rest of a path is left out.

#include <QPainterPath>
#include <QTransform>

namespace swfplayer {

// The first edges of path (its coordinates, world to device pixels) whose cost, each
// edge's length counted up to reach and times weight, fits within work; work is lowered by
// their cost, and cut set when any are left out. The path itself when it all fits.
QPainterPath WithinWork(const QPainterPath& path, const QTransform& world, double reach, double weight,
                        double& work, bool& cut);

}  // namespace swfplayer
