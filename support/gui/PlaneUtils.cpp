/*
 * Fits rectangles into bounds, outlines them through a device context's painter and does small
 * point arithmetic. The routines share no state and can be called in any order.
 */
#include "support/gui/PlaneUtils.h"

#include <QPainter>
#include <QPen>
#include <cmath>
#include <cstdint>

#include "platform/gdi/Gdi.h"

bool FitRectToBounds(RECT& r, int left, int top, int right, int bottom, double aspect) {
    const RECT original = r;
    if (r.right - r.left > right - left) {
        r.left = left;
        r.right = right;
    }
    if (r.bottom - r.top > bottom - top) {
        r.top = top;
        r.bottom = bottom;
    }
    // Only ever shrinks a side for a positive aspect, so the result still fits. A 400x100
    // rectangle in 200x200 bounds is first cut to 200x100; with aspect 1 its width then becomes
    // 100.
    if (aspect != 0) {
        double width = r.right - r.left, height = r.bottom - r.top;
        // A flat rectangle has no shape to correct (and would divide by zero).
        if (height > 0) {
            double d = width / height - aspect;
            if (d > 0.01)
                r.right = r.left + LONG(aspect * height + 0.5);
            else if (d < -0.01)
                r.bottom = r.top + LONG(width / aspect + 0.5);
        }
    }
    if (r.left < 0) {
        LONG shift = -r.left;
        r.left += shift;
        r.right += shift;
    } else if (r.right > right) {
        // Both edges move together to keep the size: with r.right 250 and a bound of 200 the shift
        // is -50.
        LONG shift = right - r.right;
        r.left += shift;
        r.right += shift;
    }
    if (r.top < 0) {
        LONG shift = -r.top;
        r.top += shift;
        r.bottom += shift;
    } else if (r.bottom > bottom) {
        LONG shift = bottom - r.bottom;
        r.top += shift;
        r.bottom += shift;
    }
    return !(r == original);
}

void DrawRectOutline(CDC& dc, const QPen& pen, int left, int top, int right, int bottom) {
    QPainter* painter = dc.GetPainter();
    if (!painter) return;
    // A copy, since setPen changes the pen that pen() refers to.
    QPen previous = painter->pen();
    painter->setPen(pen);
    // The first corner is repeated because drawPolyline does not close the figure.
    const QPoint corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    painter->drawPolyline(corners, 5);
    painter->setPen(previous);
}

double VectorLength(const POINT& vector) {
    // 50000 squared is 2.5 billion, too large for a signed 32-bit product.
    std::int64_t x = vector.x, y = vector.y;
    return std::sqrt(double(x * x + y * y));
}

void PointTriple::Set(int x1, int y1, int x2, int y2, int x3, int y3) {
    points[0] = {x1, y1};
    points[1] = {x2, y2};
    points[2] = {x3, y3};
}

void PointTriple::Offset(int dx, int dy) {
    for (POINT& p : points) {
        p.x += dx;
        p.y += dy;
    }
}
