#pragma once
// Reshaping an object's rectangle (1/10,000 of its slide) to a picture's proportions while
// keeping its area, as the picture and movie panels do when the aspect lock is set.

#include "platform/Win32Types.h"

// The ratio of the object's own size (pixels, or any unit alike on both sides) measured in
// slide units: (width / height) / (slide width / slide height). 0 when any size is empty.
double AspectInSlideUnits(int objectWidth, int objectHeight, SIZE slide);

// The rectangle with the ratio (width / height in its own units) and about the same area:
// height = sqrt(area / ratio) to the nearest unit, at most the bounds' height, width =
// height x ratio; a width past the bounds' takes the bounds' width and height = width /
// ratio. It keeps the old centre (left and top not below 0) and is shifted back inside the
// bounds on the right and bottom. A ratio of 0 or less gives the rectangle unchanged.
RECT FitRectToAspect(const RECT& rect, double ratio, const RECT& bounds = RECT{0, 0, 10000, 10000});
