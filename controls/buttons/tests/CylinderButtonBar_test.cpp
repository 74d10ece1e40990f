/*
 * Checks the button bar in two stages: first the pure layout function, with widths on both sides
 * of its limits, then real bars built from a generated image strip. The bar tests click buttons
 * and watch the command signal, and compare the widgets' geometry with what the layout rules give.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>

#include "controls/buttons/CylinderButtonBar.h"

namespace {

TEST(CylinderBarLayoutTest, EndPiecesOnlyWithTwelveSparePixels) {
    struct Case {
        int width, count;
        bool ends;
        std::vector<std::pair<int, int>> buttons;
        int leftWidth, rightX, rightWidth;
    };
    // The last three numbers describe the end pieces and are compared only in rows that have them;
    // elsewhere they are zero fillers. With 263 pixels, 13 are spare: 13 / 2 = 6 go left and the
    // remaining 7 right.
    const Case cases[] = {
        // 12 spare: end pieces of 6 and 6 around 50-pixel buttons.
        {262, 5, true, {{6, 50}, {56, 50}, {106, 50}, {156, 50}, {206, 50}}, 6, 256, 6},
        {263, 5, true, {{6, 50}, {56, 50}, {106, 50}, {156, 50}, {206, 50}}, 6, 256, 7},
        // 11 spare: stretched, 50 + 11 / 5 each, the first 4 more, the last to the edge.
        {261, 5, false, {{0, 56}, {56, 52}, {108, 52}, {160, 52}, {212, 49}}, 0, 0, 0},
        // Narrower than 50 a button: width / count each, the last to the edge.
        {103, 5, false, {{0, 20}, {20, 20}, {40, 20}, {60, 20}, {80, 23}}, 0, 0, 0},
        {250, 5, false, {{0, 50}, {50, 50}, {100, 50}, {150, 50}, {200, 50}}, 0, 0, 0},
        {40, 1, false, {{0, 40}}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const CylinderBarLayout layout = LayOutCylinderBar(c.width, c.count);
        EXPECT_EQ(layout.endPieces, c.ends) << c.width;
        EXPECT_EQ(layout.buttons, c.buttons) << c.width;
        if (c.ends) {
            EXPECT_EQ(layout.leftEnd.x(), 0);
            EXPECT_EQ(layout.leftEnd.width(), c.leftWidth) << c.width;
            EXPECT_EQ(layout.rightEnd.x(), c.rightX) << c.width;
            EXPECT_EQ(layout.rightEnd.width(), c.rightWidth) << c.width;
        }
    }
}

// Square images side by side, so the strip's height equals the image width. The format has alpha
// and the fill is opaque.
QImage Strip(int count, int width) {
    QImage strip(count * width, width, QImage::Format_ARGB32);
    strip.fill(qRgba(0, 0, 0, 255));
    return strip;
}

TEST(CylinderButtonBarTest, ButtonsSendTheirCommandsAndTips) {
    // One command id per image, in order. Only ids are passed, so the tips have to be found from
    // them.
    CCylinderButtonBar2 bar(Strip(3, 16), 16, {32771, 32772, 32774});
    bar.resize(100, 25);
    bar.show();
    ASSERT_EQ(bar.ButtonCount(), 3);
    EXPECT_EQ(bar.Button(0)->toolTip(), QStringLiteral("Play"));
    EXPECT_EQ(bar.Button(2)->toolTip(), QStringLiteral("Exit"));
    QSignalSpy spy(&bar, &CCylinderButtonBar2::command);
    bar.Button(1)->click();
    bar.Button(2)->click();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].toInt(), 32772);
    EXPECT_EQ(spy[1][0].toInt(), 32774);
    // Geometry follows the layout; the end pieces are disabled decoration.
    EXPECT_EQ(bar.Button(2)->geometry(), QRect(66, 0, 34, 25));
    EXPECT_FALSE(bar.LeftEnd()->isEnabled());
    bar.resize(200, 25);
    // Lets pending events run before the geometry is read again. Of 200 pixels, 3 * 50 go to the
    // buttons and the spare 50 is split into 25 at each end.
    QApplication::processEvents();
    EXPECT_TRUE(bar.LeftEnd()->isVisibleTo(&bar));
    EXPECT_EQ(bar.LeftEnd()->geometry(), QRect(0, 0, 25, 25));
    EXPECT_EQ(bar.Button(0)->geometry(), QRect(25, 0, 50, 25));
    // Disabling the bar disables its buttons.
    bar.setEnabled(false);
    EXPECT_FALSE(bar.Button(0)->isEnabled());
}

TEST(CylinderButtonBarTest, WithoutCommandsClicksSendNothing) {
    // The id list is left out; the buttons still exist and can be clicked.
    CCylinderButtonBar2 bar(Strip(2, 20), 20);
    bar.resize(60, 20);
    QSignalSpy spy(&bar, &CCylinderButtonBar2::command);
    bar.Button(0)->click();
    EXPECT_EQ(spy.count(), 0);
}

}  // namespace
