#pragma once
// Plane geometry in single precision: where two lines meet, the foot of a perpendicular,
// where a ray leaves a polygon, the box around a turned rectangle. Impossible cases throw
// std::overflow_error. A line is read both as a line and as the segment or ray from its
// first point to its second.

#include <vector>

struct PointF {
    float x = 0;
    float y = 0;
};

struct LineF {
    float x0 = 0, y0 = 0;
    float x1 = 0, y1 = 0;
};

// Solves a.p0 + v (a.p1 - a.p0) = b.p0 + u (b.p1 - b.p0): u is the parameter along b and v
// along a of the common point. False (u, v unchanged) when the lines are parallel.
bool IntersectLineParams(const LineF& a, const LineF& b, float& u, float& v);

// The common point of the two lines; throws "parallel lines do not intersect".
PointF LineIntersection(const LineF& a, const LineF& b);

// The point of line l nearest to p. A degenerate line (one point) gives that point.
PointF PerpendicularFoot(const LineF& l, const PointF& p);

// Points in order, closed implicitly from the last back to the first.
class PolygonF : public std::vector<PointF> {
  public:
    // The four corners from (left, top) clockwise on screen.
    void FromRect(float left, float top, float width, float height);
    // Where the ray from r's first point through its second leaves the polygon: the first
    // edge it meets ahead of its start. Throws "No intersection with polygon".
    PointF IntersectRay(const LineF& r) const;
};

struct SizeF {
    float width = 0;
    float height = 0;

    // Becomes the size of the box around this size turned by angle (degrees; its whole
    // degrees are used). Either sign of the angle gives the same, non-negative box.
    void RotateBounds(double angle);
};
