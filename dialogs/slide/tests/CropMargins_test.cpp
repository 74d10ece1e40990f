/*
 * Checks the conversion between a stored crop rectangle and the margins shown on a turned or
 * mirrored picture, in both directions, and the test that accepts or refuses a crop.
 */
#include "dialogs/slide/CropMargins.h"

#include <gtest/gtest.h>

namespace {
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

TEST(CropMargins, EveryOrientationGoesThereAndBack) {
    const RECT crop{10, 20, 300, 250};
    const ShownSize unturned{400, 300};
    for (int rotation = 0; rotation < 4; ++rotation)
        for (bool mirror : {false, true}) {
            ShownSize shown;
            // The margins come back in a RECT as four distances from the edges, not as
            // coordinates. The call also fills in `shown`, which StoredCrop needs for the way
            // back.
            const RECT margins = ShownMargins(crop, unturned, rotation, mirror, shown);
            // An odd number of quarter turns swaps the sides, so 400 x 300 is shown 300 wide.
            EXPECT_EQ(shown.width, rotation % 2 ? 300 : 400);
            EXPECT_TRUE(Same(StoredCrop(margins, shown, rotation, mirror), crop)) << rotation << mirror;
        }
}

TEST(CropMargins, ARightTurnMovesTheLeftMarginToTheTopAndAMirrorSwapsTheSides) {
    ShownSize shown;
    // Margins (10, 20, 100, 50): turned right the bottom margin comes to the left.
    EXPECT_TRUE(Same(ShownMargins(RECT{10, 20, 300, 250}, {400, 300}, 1, false, shown), RECT{50, 10, 20, 100}));
    EXPECT_TRUE(Same(ShownMargins(RECT{10, 20, 300, 250}, {400, 300}, 0, true, shown), RECT{100, 20, 10, 50}));
}

// The picture's own edges are allowed, and 2 x 2 pixels pass where a width or height of 1 does
// not.
TEST(CropMargins, SensibleCrops) {
    const struct {
        RECT crop;
        bool sensible;
    } cases[] = {{{0, 0, 400, 300}, true},  {{5, 5, 7, 7}, true},      {{5, 5, 6, 100}, false},
                 {{5, 5, 100, 6}, false},   {{0, 0, 401, 300}, false}, {{-1, 0, 100, 100}, false},
                 {{0, 0, 100, 301}, false}, {{200, 0, 100, 100}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsSensibleCrop(c.crop, {400, 300}), c.sensible)
            << c.crop.left << "," << c.crop.top << "," << c.crop.right << "," << c.crop.bottom;
}
