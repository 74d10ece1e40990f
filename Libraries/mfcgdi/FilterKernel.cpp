/*
 * Makes square kernels of equal coefficients; the divisor follows the coefficients only on
 * construction and in ScaleDivisor, not when values is edited.
 */
#include "Libraries/mfcgdi/FilterKernel.h"

#include <cmath>
#include <numeric>

FilterKernel::FilterKernel(int size, int value)
    : width(size),
      height(size),
      divisor(0),
      anchorX(size / 2),
      anchorY(size / 2),
      values(std::size_t(size > 0 ? size * size : 0), value) {
    divisor = Sum();
}

int FilterKernel::Sum() const {
    return std::accumulate(values.begin(), values.end(), 0);
}

void FilterKernel::ScaleDivisor(double factor) {
    divisor = int(std::trunc(Sum() * factor));
}

void FilterKernel::SetAnchor(int a, int b) {
    anchorX = width - 1 - a;
    anchorY = height - 1 - b;
}

RECT FilterKernel::ValidRect(int pictureWidth, int pictureHeight) const {
    // A 5 x 5 kernel with anchor 2, 2 on a 100 x 80 picture gives 2, 2, 98, 78; right and bottom
    // are exclusive.
    return RECT{width - anchorX - 1, anchorY, pictureWidth - anchorX, pictureHeight + anchorY - height + 1};
}
