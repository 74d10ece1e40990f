/*
 * Checks line intersections, perpendicular feet, the point where a ray leaves a polygon and the
 * bounds of a rotated size. Expected values are either worked out by hand or computed again in
 * double precision by a separate formula. Comparisons allow a small tolerance because the tested
 * code returns floats.
 */
#include "support/Geometry.h"

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {
// Turns the outcome into text, so one comparison checks both that an overflow_error was thrown and
// what it says; other exceptions pass through.
template <class F>
std::string OverflowText(F f) {
    try {
        f();
    } catch (const std::overflow_error& e) {
        return e.what();
    }
    return "no error";
}
}  // namespace

TEST(Geometry, LineIntersectionsAgreeWithCramer) {
    const LineF cases[][2] = {
        {{0, 0, 2, 2}, {0, 2, 2, 0}},
        {{0, 0, 10, 0}, {3, -5, 3, 5}},
        {{-1, 4, 7, -2}, {2, -3, 5, 8}},
        {{0.5f, 0.25f, 0.75f, 3}, {-10, 1, 10, 1.5f}},
    };
    for (const auto& c : cases) {
        const LineF& a = c[0];
        const LineF& b = c[1];
        // a0 + v da = b0 + u db, solved by Cramer's rule in double precision.
        const double dax = a.x1 - a.x0, day = a.y1 - a.y0, dbx = b.x1 - b.x0, dby = b.y1 - b.y0;
        const double rx = b.x0 - a.x0, ry = b.y0 - a.y0;
        // For the second case dax is 10 and dby is 10, so den is -100; rx = 3 and ry = -5 then
        // give v = 0.3 and u = 0.5, which is the point (3, 0).
        const double den = dax * (-dby) - (-dbx) * day;
        const double v = (rx * (-dby) - (-dbx) * ry) / den;
        const double u = (dax * ry - day * rx) / den;
        float gu = 0, gv = 0;
        // The order matters: the first result, u, runs along the second line b, and v along the
        // first line a.
        ASSERT_TRUE(IntersectLineParams(a, b, gu, gv));
        EXPECT_NEAR(gu, u, 1e-5);
        EXPECT_NEAR(gv, v, 1e-5);
        const PointF p = LineIntersection(a, b);
        EXPECT_NEAR(p.x, a.x0 + v * dax, 1e-4);
        EXPECT_NEAR(p.y, a.y0 + v * day, 1e-4);
    }
    float u = 0, v = 0;
    EXPECT_TRUE(IntersectLineParams({0, 0, 2, 2}, {0, 2, 2, 0}, u, v));
    EXPECT_FLOAT_EQ(u, 0.5f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    // Parallel lines give false here, while LineIntersection has no such result and throws
    // instead.
    EXPECT_FALSE(IntersectLineParams({0, 0, 1, 0}, {0, 1, 1, 1}, u, v));
    EXPECT_EQ(OverflowText([] {
                  LineIntersection({0, 0, 1, 0}, {0, 1, 1, 1});
              }),
              "parallel lines do not intersect");
}

TEST(Geometry, PerpendicularFoot) {
    struct Case {
        LineF line;
        PointF p, foot;
    };
    // In the fourth case the direction is (-1, 2) and the point lies (2, 3) from the start: 4 / 5
    // = 0.8 along the line, which is (0.2, 1.6). The last line has no length, and its single point
    // is the foot.
    const Case cases[] = {
        {{0, 0, 10, 0}, {3, 5}, {3, 0}},      {{0, 0, 0, 10}, {3, 5}, {0, 5}}, {{0, 0, 2, 2}, {0, 2}, {1, 1}},
        {{1, 0, 0, 2}, {3, 3}, {0.2f, 1.6f}}, {{4, 4, 4, 4}, {1, 2}, {4, 4}},
    };
    for (const Case& c : cases) {
        const PointF f = PerpendicularFoot(c.line, c.p);
        EXPECT_NEAR(f.x, c.foot.x, 1e-5);
        EXPECT_NEAR(f.y, c.foot.y, 1e-5);
    }
}

TEST(Geometry, RayLeavesPolygon) {
    PolygonF square;
    square.FromRect(0, 0, 10, 10);
    ASSERT_EQ(square.size(), 4u);
    EXPECT_EQ(square[2].x, 10);
    EXPECT_EQ(square[2].y, 10);
    struct Case {
        LineF ray;
        PointF exit;
    };
    // The second point of a ray only gives the direction: the exit may lie before it, as at (10,
    // 5), or beyond it, as at (10, 10), where the ray also meets a corner.
    const Case cases[] = {
        {{5, 5, 15, 5}, {10, 5}},
        {{5, 5, 5, -1}, {5, 0}},
        {{5, 5, 6, 6}, {10, 10}},
    };
    for (const Case& c : cases) {
        const PointF p = square.IntersectRay(c.ray);
        EXPECT_NEAR(p.x, c.exit.x, 1e-4);
        EXPECT_NEAR(p.y, c.exit.y, 1e-4);
    }
    PolygonF triangle;
    triangle.assign({{0, 0}, {10, 0}, {0, 10}});
    // The ray runs along x = y and meets the slanted side x + y = 10 at (5, 5).
    const PointF p = triangle.IntersectRay({1, 1, 2, 2});
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.y, 5, 1e-4);
    // The line through this ray does cross the square, but behind the start, so it counts as no
    // intersection.
    EXPECT_EQ(OverflowText([&] { square.IntersectRay({20, 5, 30, 5}); }), "No intersection with polygon");
    EXPECT_EQ(OverflowText([] { PolygonF().IntersectRay({0, 0, 1, 1}); }), "No intersection with polygon");
}

TEST(Geometry, RotateBounds) {
    const double angles[] = {0, 30, 45, 90, 135, 180, 200, -30, -45, -90, -135, -200, 360 + 60, 30.7};
    for (double angle : angles) {
        SizeF s{100, 50};
        s.RotateBounds(angle);
        // w|cos a| + h|sin a| by w|sin a| + h|cos a| over the whole degrees.
        const double a = std::trunc(angle) * M_PI / 180;
        EXPECT_NEAR(s.width, 100 * std::abs(std::cos(a)) + 50 * std::abs(std::sin(a)), 1e-3) << angle;
        EXPECT_NEAR(s.height, 100 * std::abs(std::sin(a)) + 50 * std::abs(std::cos(a)), 1e-3) << angle;
        // Sine and cosine turn negative in other quadrants; the size must not.
        EXPECT_GE(s.width, 0) << angle;
        EXPECT_GE(s.height, 0) << angle;
    }
    SizeF empty;
    empty.RotateBounds(45);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    SizeF line{0, 10};
    line.RotateBounds(90);
    EXPECT_NEAR(line.width, 10, 1e-4);
    EXPECT_NEAR(line.height, 0, 1e-4);
}
