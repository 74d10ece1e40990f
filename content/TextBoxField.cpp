/*
 * Converts text sizes, tab stops and room between the movie's twips, pixels and the units of the
 * measuring fonts.
 */
#include "content/TextBoxField.h"

#include <algorithm>
#include <cmath>

#include "content/Rounding.h"
#include "content/TextFonts.h"

int MovieTextHeight(int size, int frameHeightTwips) {
    return TruncClamp(frameHeightTwips / 9600.0 * size * 20 / 20);
}

double FieldTabAdvance(double x) {
    constexpr double kStop = 720;
    return (std::floor(x / kStop) + 1) * kStop - x;
}

int FaceUnitsRoom(const TextBoxField& field) {
    if (field.fontHeight <= 0) return 0;
    // A room of 6400 twips at font height 640 gives 6400 * 128 / 640 = 1280.
    return std::max(0, TruncClamp(double(field.Room()) * kFaceCellHeight / field.fontHeight));
}
