#pragma once
// An outline as GDI records paths: points in device units (pixels) with a type per point
// (move, line, Bezier control/end point, with the close flag where a figure closes).
// Text outlines, glyphs of the movie's embedded fonts and object shapes use it.

#include <cstdint>
#include <vector>

#include <QPainterPath>

#include "platform/Win32Types.h"

class QPainter;

constexpr BYTE PT_CLOSEFIGURE = 0x01;
constexpr BYTE PT_LINETO = 0x02;
constexpr BYTE PT_BEZIERTO = 0x04;
constexpr BYTE PT_MOVETO = 0x06;

class GdiPath {
  public:
    std::vector<POINT> points;
    std::vector<BYTE> types;  // same length as points

    // Takes the outline recorded in a painter path (what GDI keeps between BeginPath and
    // EndPath), rounded to whole pixels. An empty path gives false and leaves this one
    // unchanged.
    bool GetFromPath(const QPainterPath& path);
    QPainterPath ToPainterPath() const;
    // Fills the outline with the painter's current brush (winding fill, as GDI fills paths).
    void Draw(QPainter& painter) const;

    // Smallest rectangle holding every point's 1x1 pixel: (min x, min y, max x + 1,
    // max y + 1); (0, 0, 0, 0) for an empty path.
    RECT GetBounds() const;
    void Offset(LONG dx, LONG dy);
    // x = trunc((x - cx) * sx + cx), likewise y; truncation toward zero.
    void Scale(double sx, double sy, LONG cx, LONG cy);
    // Maps the bounds onto the rectangle: extreme x on left and right - 1, heights scaled
    // by (bottom - top) / bounds height. A path one pixel wide is moved, not stretched.
    void FitToRect(LONG left, LONG top, LONG right, LONG bottom);
};
