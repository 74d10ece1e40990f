#include "controls/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

// A 420 x 340 window beside a box on a 1280 x 1024 screen.
TEST(WindowPlacement, TheWindowGoesBesideTheBoxOnTheScreen) {
    const QRect screen(0, 0, 1280, 1024);
    const QSize window(420, 340);
    const struct {
        QRect box;
        QPoint expected;
    } cases[] = {
        {{100, 200, 300, 80}, {408, 200}},     // room on the right
        {{700, 200, 300, 80}, {272, 200}},     // none on the right: on the left
        {{20, 100, 1200, 200}, {20, 308}},     // a wide box: below
        {{20, 800, 1200, 200}, {20, 452}},     // wide and low: above
        {{100, 900, 300, 80}, {408, 684}},     // at the bottom: moved up along its side
        {{0, 0, 1280, 1024}, {860, 0}},        // no room anywhere: on the screen all the same
    };
    for (const auto& c : cases) {
        const QPoint corner = PlaceBeside(c.box, window, screen);
        EXPECT_EQ(corner, c.expected) << c.box.x() << "," << c.box.y();
        EXPECT_TRUE(screen.contains(QRect(corner, window)));
        if (c.box != screen) EXPECT_FALSE(QRect(corner, window).intersects(c.box));
    }
}

}  // namespace
