/*
 * Checks that a label attached to a slider follows its position, through value changes, keys and
 * dragging, and that a subclass or a suffix changes the text shown. The sliders are driven
 * directly and the label's text is compared after each step.
 */
#include "controls/fields/BuddySlider.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace {

// Shows the position as tenths: 25 gives 2.5, printed as "2.500000" and cut to three characters,
// "x2.5". The cut suits positions below 100, with one digit before the point.
class ZoomSlider : public CBuddySlider {
  public:
    std::wstring FormatValue(int position) const override {
        return L"x" + std::to_wstring(position / 10.0).substr(0, 3);
    }
};

TEST(BuddySlider, BuddyShowsEveryPositionWithTheSuffix) {
    CBuddySlider slider;
    QLabel buddy;
    slider.setRange(0, 100);
    slider.setPageStep(10);
    slider.setValue(40);
    EXPECT_EQ(buddy.text(), "");
    slider.SetBuddy(&buddy);
    EXPECT_EQ(buddy.text(), "40%") << "written when attached";

    slider.setValue(55);
    EXPECT_EQ(buddy.text(), "55%");
    // Page Up adds the page step of 10 set above, and the Right key the default single step of 1.
    QTest::keyClick(&slider, Qt::Key_PageUp);
    EXPECT_EQ(buddy.text(), "65%");
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(buddy.text(), "66%");

    // Dragging with tracking off shows the thumb's position before the value follows.
    slider.setTracking(false);
    slider.setSliderDown(true);
    slider.setSliderPosition(80);
    EXPECT_EQ(slider.value(), 66);
    EXPECT_EQ(buddy.text(), "80%");
    // Letting go commits the dragged position as the value, so the text stays the same.
    slider.setSliderDown(false);
    EXPECT_EQ(buddy.text(), "80%");

    // Detaching leaves the last text in the label; later moves no longer reach it.
    slider.SetBuddy(nullptr);
    slider.setValue(10);
    EXPECT_EQ(buddy.text(), "80%");
}

TEST(BuddySlider, DerivedSlidersFormatTheirOwnWay) {
    CBuddySlider degrees(nullptr, L"\u00b0");
    ZoomSlider zoom;
    QLabel a, b;
    degrees.setRange(0, 360);
    degrees.setValue(90);
    degrees.SetBuddy(&a);
    zoom.setRange(10, 40);
    zoom.setValue(25);
    zoom.SetBuddy(&b);
    EXPECT_EQ(a.text(), QString::fromStdWString(L"90\u00b0"));
    EXPECT_EQ(b.text(), "x2.5");
}

}  // namespace
