/*
 * Tests the drawing helpers by value: rectangle fitting through a table of cases, the outline by
 * reading pixels back from an image, and the length and point helpers with small numbers.
 */
#include "support/gui/PlaneUtils.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPen>

#include "platform/gdi/Gdi.h"

namespace {

// Bounds are 0 to 100 both ways, and an aspect of 0 leaves the shape free. In the first case the
// right edge, 150, is 50 too far, so both sides move left by 50.
TEST(PlaneUtils, FitRectToBounds) {
    struct {
        RECT in;
        double aspect;
        RECT out;
        bool changed;
    } cases[] = {
        {{90, 10, 150, 40}, 0, {40, 10, 100, 40}, true},  // shifted back inside
        {{10, 10, 50, 40}, 0, {10, 10, 50, 40}, false},   // already inside
        {{0, 0, 100, 100}, 2.0, {0, 0, 100, 50}, true},   // too tall for 2:1
        {{0, 0, 100, 20}, 2.0, {0, 0, 40, 20}, true},     // too wide for 2:1
        {{0, 0, 100, 50}, 2.0, {0, 0, 100, 50}, false},   // right shape
        {{-20, -5, 250, 30}, 0, {0, 0, 100, 35}, true},   // wider than the bounds, then shifted
        {{5, 5, 5, 5}, 1.5, {5, 5, 5, 5}, false},         // empty: nothing to correct
    };
    for (const auto& c : cases) {
        RECT r = c.in;
        EXPECT_EQ(FitRectToBounds(r, 0, 0, 100, 100, c.aspect), c.changed) << c.in.left << "," << c.in.right;
        EXPECT_EQ(r, c.out) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(PlaneUtils, DrawRectOutlineKeepsThePen) {
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.SelectImage(&image);
    QPainter* painter = dc.GetPainter();
    ASSERT_NE(painter, nullptr);
    QPen previous(Qt::blue, 3);
    painter->setPen(previous);
    DrawRectOutline(dc, QPen(Qt::red, 1), 2, 3, 15, 12);
    EXPECT_EQ(painter->pen(), previous);
    // Flushed before the pixels are read, so that the drawing has reached the image.
    dc.Flush();
    // The four corners and two edge points; the far corner (15, 12) belongs to the outline.
    for (QPoint p : {QPoint(2, 3), QPoint(15, 3), QPoint(15, 12), QPoint(2, 12), QPoint(8, 3), QPoint(2, 7)})
        EXPECT_EQ(image.pixel(p), qRgb(255, 0, 0)) << p.x() << "," << p.y();
    EXPECT_EQ(image.pixel(8, 7), qRgb(255, 255, 255));
}

TEST(PlaneUtils, VectorLengthAndPointTriples) {
    EXPECT_DOUBLE_EQ(VectorLength({3, 4}), 5.0);
    // 65536 squared is 2^32, which no longer fits 32 bits.
    EXPECT_DOUBLE_EQ(VectorLength({-65536, 65536}), 65536.0 * std::sqrt(2.0)) << "no 32-bit overflow";
    PointTriple t;
    // The arguments are x, y pairs, so the third point (5, 6) moves to (15, 5).
    t.Set(1, 2, 3, 4, 5, 6);
    t.Offset(10, -1);
    EXPECT_EQ(PointAt(t.points, 0), (POINT{11, 1}));
    EXPECT_EQ(PointAt(t.points, 2), (POINT{15, 5}));
}

}  // namespace
