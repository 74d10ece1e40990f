#include <gtest/gtest.h>

#include "dialogs/canvas/CanvasLayout.h"

using namespace canvas_layout;

TEST(CanvasLayout, DisplayRectFitsAndCentresTheSlide) {
    struct Case {
        QSize client;
        int slideWidth, slideHeight;
        QRect expected;
    };
    const Case cases[] = {
        // 600 x 400 area (after the rim and the 20-pixel strip): a 4:3 slide is height-bound.
        {{604, 424}, 640, 480, QRect(35, 2, 533, 400)},
        // A wide slide in a tall area is width-bound and centred vertically.
        {{404, 524}, 800, 200, QRect(2, 202, 400, 100)},
        // Exactly the slide's shape.
        {{644, 504}, 640, 480, QRect(2, 2, 640, 480)},
        // No slide width, or no room: no display.
        {{604, 424}, 0, 480, QRect()},
        {{3, 424}, 640, 480, QRect()},
        {{604, 24}, 640, 480, QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayRect(c.client, 20, c.slideWidth, c.slideHeight), c.expected)
            << c.client.width() << "x" << c.client.height() << " slide " << c.slideWidth;
}

TEST(CanvasLayout, SnapStepsAreTheGridInTenThousandths) {
    EXPECT_EQ(SnapSteps(640, 480, 40, 40), QSize(625, 833));
    EXPECT_EQ(SnapSteps(800, 600, 10, 30), QSize(125, 500));
    EXPECT_EQ(SnapSteps(0, 480, 40, 40), QSize(1, 1));
}

TEST(CanvasLayout, GridLinesAtEveryStepBelowTheSlideSize) {
    // 640 slide pixels shown 320 wide from x = 10: lines every 40 pixels, not at 0 or 640.
    const std::vector<double> lines = GridLines(10, 320, 640, 40);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_DOUBLE_EQ(lines.front(), 30.0);
    EXPECT_DOUBLE_EQ(lines.back(), 10 + 600 / 2.0);
    // Not rounded: 100 slide pixels shown 33 wide.
    const std::vector<double> fine = GridLines(0, 33, 100, 30);
    ASSERT_EQ(fine.size(), 3u);
    EXPECT_DOUBLE_EQ(fine[0], 9.9);
    EXPECT_DOUBLE_EQ(fine[2], 29.7);
    EXPECT_TRUE(GridLines(0, 33, 100, 0).empty());
}
