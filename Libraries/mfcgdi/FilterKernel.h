#pragma once
// An integer convolution kernel. The anchor follows the convolution primitive's convention:
// output (x, y) sums columns x - (width - 1 - anchorX) .. x + anchorX and rows
// y - anchorY .. y + (height - 1 - anchorY) of the source, times the coefficients in
// reverse order, divided by the divisor.

#include <cstdint>
#include <vector>

#include "platform/Win32Types.h"

class FilterKernel {
  public:
    // size x size coefficients of `value`, anchor at the centre, divisor = their sum.
    FilterKernel(int size, int value);

    int Sum() const;
    // divisor = trunc(Sum() * factor).
    void ScaleDivisor(double factor);
    // anchorX = width - 1 - a, anchorY = height - 1 - b.
    void SetAnchor(int a, int b);
    // The output positions whose window lies inside a width x height picture.
    RECT ValidRect(int pictureWidth, int pictureHeight) const;

    int width;
    int height;
    int divisor;
    int anchorX;
    int anchorY;
    std::vector<std::int32_t> values;  // row by row
};
