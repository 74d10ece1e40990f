#include <gtest/gtest.h>

#include "dialogs/objects/FitRectToAspect.h"

namespace {
struct FitCase {
    const char* name;
    RECT rect;
    double ratio;
    RECT expected;
};
}  // namespace

void PrintTo(const RECT& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

TEST(FitRectToAspect, KeepsTheAreaAndCentreWithinTheSlide) {
    const FitCase cases[] = {
        // A square of 4,000 x 4,000 to a ratio of 4: 8,000 x 2,000 about the same centre.
        {"wider", {3000, 3000, 7000, 7000}, 4.0, {1000, 4000, 9000, 6000}},
        // Ratio 1 keeps a square as it is.
        {"same", {1000, 1000, 3000, 3000}, 1.0, {1000, 1000, 3000, 3000}},
        // A tall shape: height sqrt(16e6 / 0.25) = 8,000, width 2,000.
        {"taller", {3000, 3000, 7000, 7000}, 0.25, {4000, 1000, 6000, 9000}},
        // Too high for the slide: the height is held to 10,000.
        {"held height", {0, 0, 10000, 10000}, 0.5, {2500, 0, 7500, 10000}},
        // Too wide: the width takes the slide's and the height follows.
        {"held width", {0, 0, 10000, 10000}, 2.0, {0, 2500, 10000, 7500}},
        // Near the top-left corner: left and top not below 0.
        {"top left", {0, 0, 2000, 2000}, 4.0, {0, 500, 4000, 1500}},
        // Near the bottom-right corner: shifted back inside.
        {"bottom right", {8000, 8000, 10000, 10000}, 4.0, {6000, 8500, 10000, 9500}},
        // No ratio: unchanged.
        {"no ratio", {100, 200, 300, 400}, 0.0, {100, 200, 300, 400}},
    };
    for (const FitCase& c : cases) EXPECT_EQ(FitRectToAspect(c.rect, c.ratio), c.expected) << c.name;
}

TEST(FitRectToAspect, RatioIsMeasuredInSlideUnits) {
    // A 4:3 picture on a 4:3 slide is square in slide units; on a 16:9 slide narrower.
    EXPECT_DOUBLE_EQ(AspectInSlideUnits(400, 300, SIZE{640, 480}), 1.0);
    EXPECT_DOUBLE_EQ(AspectInSlideUnits(1600, 900, SIZE{640, 480}), (16.0 / 9) / (4.0 / 3));
    EXPECT_EQ(AspectInSlideUnits(0, 300, SIZE{640, 480}), 0.0);
    EXPECT_EQ(AspectInSlideUnits(400, 300, SIZE{0, 480}), 0.0);
}
