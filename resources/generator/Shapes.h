#pragma once
// Signed distances (pixels; negative inside) of the simple shapes the artwork is made of.

#include <vector>

#include "resources/generator/Canvas.h"

namespace resgen {

double Circle(Point p, Point centre, double radius);
double Ellipse(Point p, Point centre, double rx, double ry);  // approximate near the edge
double Box(Point p, double left, double top, double right, double bottom, double cornerRadius = 0);
// A stroke of the given width along the segment, with round ends.
double Segment(Point p, Point a, Point b, double width);
// A closed polygon (either winding, may be concave).
double Polygon(Point p, const std::vector<Point>& points);
// A ring between two radii, optionally only between two angles (radians, clockwise on
// screen from the +x axis, from `start` for `sweep`).
double Ring(Point p, Point centre, double inner, double outer);
double Arc(Point p, Point centre, double radius, double width, double start, double sweep);

inline double Union(double a, double b) {
    return a < b ? a : b;
}
inline double Subtract(double a, double b) {
    return a > -b ? a : -b;
}
inline double Intersect(double a, double b) {
    return a > b ? a : b;
}

}  // namespace resgen
