#pragma once
// Small routines on rectangles and points in device pixels: fitting a rectangle into
// bounds, drawing a rectangle's outline, vector lengths and point triples.

#include "platform/Win32Types.h"

class CDC;
class QPen;

// Fits r into the bounds (right and bottom exclusive): a side larger than the bounds takes
// the bounds' extent; with a nonzero aspect (width / height) the shape is corrected when it
// is off by more than 0.01; then r is shifted inside, keeping r.left and r.top at 0 or
// more. True when r changed.
bool FitRectToBounds(RECT& r, int left, int top, int right, int bottom, double aspect);

// Draws the outline through the four corners with the pen, leaving the painter's pen as
// it was. Nothing when the device context cannot paint.
void DrawRectOutline(CDC& dc, const QPen& pen, int left, int top, int right, int bottom);

// sqrt(x*x + y*y), the squares summed exactly.
double VectorLength(const POINT& vector);

// Three points, as the 3D transitions keep them.
struct PointTriple {
    POINT points[3];
    void Set(int x1, int y1, int x2, int y2, int x3, int y3);
    void Offset(int dx, int dy);
};

// The n-th point after first, in an array of points.
inline POINT& PointAt(POINT* first, int n) {
    return first[n];
}
