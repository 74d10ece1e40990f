/*
 * Gives the distance from a point to the edge of each shape as a plain formula, so shapes can be
 * merged or cut by the min and max helpers in the header. Segments and polygons share one
 * point-to-segment distance, while circles, rings and arcs start from the distance to their
 * centre. No state is kept between calls.
 */
#include "resources/generator/Shapes.h"

#include <algorithm>
#include <cmath>

namespace resgen {
namespace {
constexpr double kPi = 3.14159265358979323846;

double SegmentDistance(Point p, Point a, Point b) {
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double length2 = vx * vx + vy * vy;
    double t = length2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = p.x - (a.x + t * vx), dy = p.y - (a.y + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

double Circle(Point p, Point c, double radius) {
    return std::hypot(p.x - c.x, p.y - c.y) - radius;
}

double Ellipse(Point p, Point c, double rx, double ry) {
    // Dividing by the radii gives a unit circle: with radii 4 and 2, a point 6 to the right has k
    // = 1.5 and r = 4, so the result is 2.
    const double nx = (p.x - c.x) / rx, ny = (p.y - c.y) / ry;
    const double k = std::sqrt(nx * nx + ny * ny);
    if (k == 0) return -std::min(rx, ry);
    // Distance along the ray, scaled by the local radius: exact on circles, close elsewhere.
    const double r = std::hypot(nx * rx, ny * ry) / k;
    return (k - 1) * r;
}

double Box(Point p, double left, double top, double right, double bottom, double radius) {
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    // The box is shrunk by the corner radius and grown back by the last subtraction, which rounds
    // the corners; the radius must not exceed half the shorter side.
    const double hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    const double qx = std::fabs(p.x - cx) - hx, qy = std::fabs(p.y - cy) - hy;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

double Segment(Point p, Point a, Point b, double width) {
    return SegmentDistance(p, a, b) - width / 2;
}

double Polygon(Point p, const std::vector<Point>& points) {
    double d = 1e9;
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Point& a = points[i];
        const Point& b = points[j];
        d = std::min(d, SegmentDistance(p, a, b));
        // Each edge crossed to the right of the point flips `inside`. The first test also excludes
        // level edges, so the division never meets zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside ? -d : d;
}

double Ring(Point p, Point c, double inner, double outer) {
    const double r = std::hypot(p.x - c.x, p.y - c.y);
    return std::max(r - outer, inner - r);
}

double Arc(Point p, Point c, double radius, double width, double start, double sweep) {
    double angle = std::atan2(p.y - c.y, p.x - c.x) - start;
    // Folding to a positive turn lets `start` be negative. Beyond the sweep the nearer end point
    // counts, which rounds the ends.
    angle = std::fmod(angle, 2 * kPi);
    if (angle < 0) angle += 2 * kPi;
    if (angle <= sweep) return std::fabs(std::hypot(p.x - c.x, p.y - c.y) - radius) - width / 2;
    const Point a{c.x + radius * std::cos(start), c.y + radius * std::sin(start)};
    const Point b{c.x + radius * std::cos(start + sweep), c.y + radius * std::sin(start + sweep)};
    return std::min(std::hypot(p.x - a.x, p.y - a.y), std::hypot(p.x - b.x, p.y - b.y)) - width / 2;
}

}  // namespace resgen
