/*
 * Checks a dialog that moves and stretches its controls by anchor flags when its size changes. The
 * Dialog fixture places five labels in a 200 by 150 client area, and the tests compare their
 * rectangles after growing, shrinking and maximising. The remaining tests cover the minimum size,
 * the triangular size grip and the region left for the background. Events are processed after a
 * resize so that the layout is settled before it is read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QSizeGrip>

#include "controls/ControlId.h"
#include "controls/ResizableDialog.h"

namespace {

// The first number is the control id, the second the anchor flags. An edge flag alone moves the
// control with that edge; together with the keep flag of the opposite side it stretches the
// control. The last number, when 1, leaves the control out of the erased background.
const ResizeAnchor kAnchors[] = {
    {10, kAnchorKeepTop | kAnchorKeepLeft, 0},                // 3: stays at the top left
    {11, kAnchorKeepTop | kAnchorRight, 1},                   // 9: follows the right edge
    {12, kAnchorBottom | kAnchorRight, 1},                    // 12: with the lower-right corner
    {13, kAnchorKeepLeft | kAnchorBottom | kAnchorRight, 0},  // 14: bottom, stretched sideways
    {14, 15, 1},                                              // stretched both ways
    {99, 15, 1},                                              // no such control: skipped
};

// The count of 6 passed to the base must match kAnchors. Labels get ids 10 to 14 in the order of
// places, so the two tables have to be changed together. At needs an id that exists, since it uses
// the found control unchecked.
struct Dialog : CResizableDialog {
    Dialog(QWidget* parent = nullptr) : CResizableDialog(kAnchors, 6, parent) {
        const QRect places[] = {
            {5, 5, 20, 10}, {170, 5, 25, 10}, {160, 120, 30, 20}, {5, 130, 150, 12}, {30, 20, 120, 90}};
        for (int i = 0; i < 5; ++i) {
            auto* control = new QLabel(this);
            SetControlId(control, 10 + i);
            control->setGeometry(places[i]);
        }
        resize(200, 150);
    }
    QRect At(int id) const { return GetDlgItem(this, id)->geometry(); }
};

TEST(ResizableDialogTest, ControlsFollowTheirAnchors) {
    Dialog dialog;
    dialog.show();
    dialog.resize(260, 190);  // dx 60, dy 40
    QApplication::processEvents();
    ASSERT_EQ(dialog.size(), QSize(260, 190));
    EXPECT_EQ(dialog.At(10), QRect(5, 5, 20, 10));
    // Only x moves: 170 + 60 = 230.
    EXPECT_EQ(dialog.At(11), QRect(230, 5, 25, 10));
    EXPECT_EQ(dialog.At(12), QRect(220, 160, 30, 20));
    // Moves down by 40 and widens from 150 to 210, keeping its left edge and height.
    EXPECT_EQ(dialog.At(13), QRect(5, 170, 210, 12));
    EXPECT_EQ(dialog.At(14), QRect(30, 20, 180, 130));
    // Growing in steps and shrinking back restores every first position.
    dialog.resize(300, 170);
    QApplication::processEvents();
    dialog.resize(200, 150);
    QApplication::processEvents();
    EXPECT_EQ(dialog.At(11), QRect(170, 5, 25, 10));
    EXPECT_EQ(dialog.At(12), QRect(160, 120, 30, 20));
    EXPECT_EQ(dialog.At(14), QRect(30, 20, 120, 90));
}

TEST(ResizableDialogTest, FirstShownSizeIsTheMinimum) {
    Dialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.MinimumTrackSize(), QSize(200, 150));
    // Smaller than the first shown size in both directions, so the dialog stays at 200 by 150.
    dialog.resize(120, 90);
    QApplication::processEvents();
    EXPECT_EQ(dialog.size(), QSize(200, 150));
}

TEST(ResizableDialogTest, GripSitsInTheCornerAsATriangle) {
    Dialog dialog;
    dialog.show();
    dialog.resize(240, 170);
    QApplication::processEvents();
    QSizeGrip* grip = dialog.Grip();
    // QRect's bottom right is inclusive, hence 239 and 169 for a 240 by 170 dialog.
    EXPECT_EQ(grip->geometry().bottomRight(), QPoint(239, 169));
    const QRegion mask = grip->mask();
    const int w = grip->width();
    // Row y keeps the pixels from w - y on.
    EXPECT_FALSE(mask.contains(QPoint(w - 1, 0)));
    // Row 0 is empty and row 1 holds just the last pixel; the bottom row starts at x = 1. Using w
    // for rows too relies on a square grip.
    EXPECT_TRUE(mask.contains(QPoint(w - 1, 1)));
    EXPECT_FALSE(mask.contains(QPoint(w - 2, 1)));
    EXPECT_TRUE(mask.contains(QPoint(1, w - 1)));
    EXPECT_FALSE(mask.contains(QPoint(0, w - 1)));
    EXPECT_TRUE(grip->isEnabled());
}

TEST(ResizableDialogTest, MaximisedFillsTheParentAndDisablesTheGrip) {
    QWidget host;
    host.setGeometry(100, 80, 500, 400);
    host.show();
    Dialog dialog(&host);
    // Changing the window flags hides a widget, so this comes before show.
    dialog.setWindowFlags(Qt::Dialog);
    dialog.show();
    QApplication::processEvents();
    dialog.setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    // The offscreen platform places maximised windows itself: only the size is checked.
    EXPECT_EQ(dialog.size(), host.size());
    EXPECT_FALSE(dialog.Grip()->isEnabled());
    // The controls follow the maximised size.
    EXPECT_EQ(dialog.At(14).size(), QSize(120 + 300, 90 + 250));
    dialog.setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.Grip()->isEnabled());
}

TEST(ResizableDialogTest, ExcludedControlsAreLeftOutOfTheBackground) {
    Dialog dialog;
    dialog.show();
    // The points follow the last number in kAnchors: 11 and 14 have 1 and are cut out, 10 and 13
    // have 0 and stay in.
    const QRegion erase = dialog.EraseRegion();
    EXPECT_FALSE(erase.contains(QPoint(40, 30)));  // inside 14 (excluded)
    EXPECT_FALSE(erase.contains(QPoint(175, 8)));  // inside 11 (excluded)
    EXPECT_TRUE(erase.contains(QPoint(8, 8)));     // inside 10: painted over
    EXPECT_TRUE(erase.contains(QPoint(10, 135)));  // inside 13: painted over
    EXPECT_TRUE(erase.contains(QPoint(2, 148)));   // plain background
}

}  // namespace
