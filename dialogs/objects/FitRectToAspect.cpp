/*
 * Works out a picture's proportions in slide units and reshapes a rectangle to them. The ratio
 * comes first; its 0 for an empty size makes the fitting step leave the rectangle alone.
 */
#include "dialogs/objects/FitRectToAspect.h"

#include <algorithm>
#include <cmath>

double AspectInSlideUnits(int objectWidth, int objectHeight, SIZE slide) {
    if (objectWidth <= 0 || objectHeight <= 0 || slide.cx <= 0 || slide.cy <= 0) return 0;
    // A 1600 x 900 picture on a 1024 x 768 slide gives 1.778 / 1.333 = 1.333.
    return (double(objectWidth) / objectHeight) / (double(slide.cx) / slide.cy);
}

RECT FitRectToAspect(const RECT& rect, double ratio, const RECT& bounds) {
    // Written this way round, the test turns a NaN ratio away too.
    if (!(ratio > 0)) return rect;
    const double area = double(RectWidth(rect)) * RectHeight(rect);
    const LONG boundsWidth = RectWidth(bounds), boundsHeight = RectHeight(bounds);
    // For a 3000 x 3000 rectangle and ratio 1.5, sqrt(9,000,000 / 1.5) rounds to 2449 and the
    // width to 3674. abs() keeps the root defined when one pair of sides is swapped.
    LONG height = std::min(LONG(std::lround(std::sqrt(std::abs(area) / ratio))), boundsHeight);
    LONG width = LONG(std::lround(height * ratio));
    if (width > boundsWidth) {
        width = boundsWidth;
        height = LONG(std::lround(width / ratio));
    }
    const LONG centreX = (rect.left + rect.right) / 2, centreY = (rect.top + rect.bottom) / 2;
    RECT fitted;
    fitted.left = std::max(centreX - width / 2, LONG(0));
    fitted.top = std::max(centreY - height / 2, LONG(0));
    fitted.right = fitted.left + width;
    fitted.bottom = fitted.top + height;
    if (fitted.right > bounds.right) {
        fitted.left -= fitted.right - bounds.right;
        fitted.right = bounds.right;
    }
    if (fitted.bottom > bounds.bottom) {
        fitted.top -= fitted.bottom - bounds.bottom;
        fitted.bottom = bounds.bottom;
    }
    return fitted;
}
