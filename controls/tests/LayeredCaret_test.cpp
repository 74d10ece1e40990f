/*
 * Checks the caret drawn over an owner widget: where its shadow falls, which pixels it paints, its
 * shown and lit states, and that it does not catch the mouse. Painting is tested by grabbing the
 * owner into an image, with no screen needed. Being shown and being lit are separate states, since
 * a blinking caret stays shown through its dark phase.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "controls/LayeredCaret.h"

namespace {

struct Owner : QWidget {
    int presses = 0;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

QImage Grab(QWidget& owner) {
    return owner.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(LayeredCaret, ShadowOffsetFollowsTheLine) {
    // All three offsets have length sqrt(2). For the 45 degree line the offset (1, 1) is turned
    // onto the x axis, giving (sqrt(2), 0).
    struct Case {
        QPoint first, second;
        double dx, dy;
    };
    const Case cases[] = {
        {{10, 10}, {10, 40}, 1.0, 1.0},             // upright: one pixel right and down
        {{10, 10}, {40, 10}, 1.0, 1.0},             // lying flat
        {{10, 10}, {40, 40}, std::sqrt(2.0), 0.0},  // leaning
    };
    for (const Case& c : cases) {
        const QPointF offset = CLayeredCaret::ShadowOffset(c.first, c.second);
        EXPECT_NEAR(offset.x(), c.dx, 1e-9) << c.second.x();
        EXPECT_NEAR(offset.y(), c.dy, 1e-9) << c.second.x();
    }
}

TEST(LayeredCaret, UprightCaretIsWhiteWithItsShadowToTheRight) {
    Owner owner;
    owner.resize(60, 60);
    owner.setAutoFillBackground(true);
    QPalette palette = owner.palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    owner.setPalette(palette);
    CLayeredCaret caret(&owner);
    caret.SetLine(QPoint(20, 10), QPoint(20, 40));
    caret.Show();
    owner.show();
    const QImage image = Grab(owner);
    EXPECT_EQ(image.pixelColor(20, 25), QColor(Qt::white));
    // Darker than the background's 128, so the shadow lies one pixel right of the line.
    EXPECT_LT(qGray(image.pixel(21, 25)), 100);
    EXPECT_EQ(image.pixelColor(30, 25), QColor(128, 128, 128));
    // The corners are inclusive: the line from (20, 10) to (20, 40) grown by 4 pixels on all
    // sides.
    EXPECT_EQ(caret.geometry(), QRect(QPoint(16, 6), QPoint(24, 44)));
}

TEST(LayeredCaret, ShowHideAndBlinkRestart) {
    Owner owner;
    owner.resize(60, 60);
    owner.show();
    CLayeredCaret caret(&owner);
    EXPECT_FALSE(caret.IsShown());
    caret.Hide();  // hiding a hidden caret does nothing
    EXPECT_FALSE(caret.isVisible());
    caret.Show();
    caret.Show();
    EXPECT_TRUE(caret.IsShown());
    EXPECT_TRUE(caret.IsLit());
    caret.setVisible(false);  // the dark phase of a blink
    // Moving the line relights a dark caret at once, so it stays visible while it moves.
    caret.SetLine(QPoint(5, 5), QPoint(5, 20));
    EXPECT_TRUE(caret.IsLit());
    // One Hide undoes both Show calls: they are not counted.
    caret.Hide();
    EXPECT_FALSE(caret.IsShown());
    EXPECT_FALSE(caret.isVisible());
}

TEST(LayeredCaret, ClicksReachTheOwner) {
    Owner owner;
    owner.resize(60, 60);
    owner.show();
    CLayeredCaret caret(&owner);
    caret.SetLine(QPoint(20, 10), QPoint(20, 40));
    caret.Show();
    // childAt passes over widgets that are transparent to the mouse, so null at the middle of the
    // line means a click there goes to the owner.
    QWidget* under = owner.childAt(20, 25);
    EXPECT_EQ(under, nullptr);
}
