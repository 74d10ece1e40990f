/*
 * Finds where lines meet by solving a 2 x 2 linear system for their parameters.
 * IntersectLineParams does this with matrixT, and LineIntersection, PerpendicularFoot and
 * IntersectRay build on its result; RotateBounds stands apart and uses trigonometry alone.
 */
#include "support/Geometry.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "support/Matrix.h"

bool IntersectLineParams(const LineF& a, const LineF& b, float& u, float& v) {
    const float dax = a.x1 - a.x0, day = a.y1 - a.y0;
    const float dbx = b.x1 - b.x0, dby = b.y1 - b.y0;
    // The rows are the x and y parts of u * db - v * da = a0 - b0. Det is tested first because the
    // inverse throws on a singular matrix.
    const matrixT<float> m(2, 2, {dbx, -dax, dby, -day});
    if (m.Det() == 0.0f) return false;
    const matrixT<float> rhs(2, 1, {a.x0 - b.x0, a.y0 - b.y0});
    const matrixT<float> uv = !m * rhs;
    u = uv[0][0];
    v = uv[1][0];
    return true;
}

PointF LineIntersection(const LineF& a, const LineF& b) {
    float u, v;
    if (!IntersectLineParams(a, b, u, v)) throw std::overflow_error("parallel lines do not intersect");
    return {b.x0 + u * (b.x1 - b.x0), b.y0 + u * (b.y1 - b.y0)};
}

PointF PerpendicularFoot(const LineF& l, const PointF& p) {
    if (l.x1 == l.x0 && l.y1 == l.y0) return {l.x0, l.y0};
    if (l.x1 == l.x0) return {l.x0, p.y};
    if (l.y1 == l.y0) return {p.x, l.y0};
    // The direction (dx, dy) of l turned by 90 degrees is (-dy, dx). For l from (0, 0) to (2, 2)
    // and p (2, 0), the normal runs to (0, 2) and the foot is (1, 1).
    const LineF normal{p.x, p.y, p.x - (l.y1 - l.y0), p.y + (l.x1 - l.x0)};
    return LineIntersection(normal, l);
}

void PolygonF::FromRect(float left, float top, float width, float height) {
    assign({{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}});
}

PointF PolygonF::IntersectRay(const LineF& r) const {
    const std::size_t n = size();
    for (std::size_t i = 0; i < n; ++i) {
        const PointF& s = (*this)[i];
        const PointF& e = (*this)[(i + 1) % n];
        const LineF edge{s.x, s.y, e.x, e.y};
        float u, v;
        if (!IntersectLineParams(r, edge, u, v)) continue;
        // The margin on u keeps a ray through a corner from slipping between two edges by
        // rounding; v must be positive, as hits behind the start do not count.
        if (u >= -0.0001f && u <= 1.0001f && v > 0.0001f)
            return {s.x + u * (e.x - s.x), s.y + u * (e.y - s.y)};
    }
    throw std::overflow_error("No intersection with polygon");
}

void SizeF::RotateBounds(double angle) {
    if (!std::isfinite(angle)) return;
    // A turn by -a gives the mirror image of the turn by a, so the same box.
    int a = std::abs(int(std::fmod(angle, 180.0)));
    // The box is the same on both sides of 90 degrees: 135 becomes 45.
    if (a > 90) a = 180 - a;
    const double r = a * 0.017453292519943295;
    const double w = width, h = height;
    // atan2 keeps a zero width (or an empty size) finite.
    const double t = float(std::atan2(h, w));
    const double d = float(std::sqrt(w * w + h * h));
    height = float(d * std::sin(t + r));
    width = float(d * std::cos(r - t));
}
