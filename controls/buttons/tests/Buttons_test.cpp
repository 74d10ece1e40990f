/*
 * Drives the owner-drawn, image-list and sculpted buttons by synthetic events and direct calls,
 * then compares their rendered pixels, image positions and check states with expected values. The
 * small classes at the top make this measurable: image lists of one solid colour per state, a
 * button on plain white, and one that paints nothing. Buttons receive the lists by pointer, so
 * each test declares its lists before the button and they are destroyed after it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include "controls/buttons/ImageList.h"
#include "controls/buttons/SculptButton.h"
#include "controls/buttons/SystemColours.h"

namespace {

// Three lists of one 4 x 4 image each: red (normal), green (hot), blue (disabled).
struct Lists {
    CImageList normal, hot, disabled;
    Lists() {
        // One solid colour per list lets a single sampled pixel tell which list was drawn.
        auto fill = [](CImageList& list, QColor colour) {
            QImage image(4, 4, QImage::Format_ARGB32);
            image.fill(colour);
            list.Create(4, 4);
            list.Add(image);
        };
        fill(normal, Qt::red);
        fill(hot, Qt::green);
        fill(disabled, Qt::blue);
    }
};

// An image-list button on a white background.
class PlainButton : public CImageListButton {
  public:
    using CImageListButton::CImageListButton;

  protected:
    // White matches none of the three list colours, so a missing image cannot pass for a drawn
    // one.
    void DrawBackground(QPainter& painter, const ButtonItemState&) const override {
        painter.fillRect(rect(), Qt::white);
    }
};

// An owner-drawn button that draws nothing.
class Owner : public COwnerDrawButton {
  public:
    using COwnerDrawButton::COwnerDrawButton;

  protected:
    // The tests of this class read only check states, so painting has no part in them.
    void paintEvent(QPaintEvent*) override {}
};

// Asks the button where its image sits instead of assuming it, so the sample follows the one-pixel
// shift of a pressed button. The offset (1, 1) lies inside the 4 x 4 image.
QColor ImageColour(const PlainButton& button) {
    const QPoint at = button.ImagePosition();
    return button.Render().pixelColor(at + QPoint(1, 1));
}

TEST(ImageListButtonTest, ChoosesTheListByState) {
    Lists lists;
    QWidget window;
    PlainButton button(0, &lists.normal, &lists.hot, &lists.disabled, &window);
    button.resize(20, 20);
    window.show();
    EXPECT_EQ(ImageColour(button), QColor(Qt::red));
    // The enter event is sent by hand, so the result does not depend on where the real mouse
    // pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(ImageColour(button), QColor(Qt::green));
    // Disabled wins over hover and focus.
    button.setEnabled(false);
    EXPECT_EQ(ImageColour(button), QColor(Qt::blue));
}

TEST(ImageListButtonTest, FocusBlinksBetweenHotAndNormal) {
    Lists lists;
    QWidget window;
    PlainButton button(0, &lists.normal, &lists.hot, &lists.disabled, &window);
    button.resize(20, 20);
    window.show();
    QApplication::setActiveWindow(&window);
    button.setFocus();
    // Sent directly as well, so the blink does not depend on the window system delivering a focus
    // change. The assertions below stop the test early if focus or blinking is absent, since the
    // wait would then be pointless.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(&button, &in);
    ASSERT_TRUE(button.IsBlinking());
    ASSERT_TRUE(button.hasFocus());
    // Either colour may come first, because the phase of the blink is not fixed; only the change
    // from one to the other is checked.
    const QColor first = ImageColour(button);
    // The next blink, however late a loaded machine runs the timer.
    const QDeadlineTimer deadline(30000);
    while (ImageColour(button) == first && !deadline.hasExpired()) QTest::qWait(20);
    const QColor second = ImageColour(button);
    EXPECT_NE(first, second);
    EXPECT_TRUE((first == QColor(Qt::green) && second == QColor(Qt::red)) ||
                (first == QColor(Qt::red) && second == QColor(Qt::green)));
    // Sending the event does not move Qt's focus, so it is the handling of the event itself that
    // has to stop the blinking.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&button, &out);
    EXPECT_FALSE(button.IsBlinking());
}

TEST(ImageListButtonTest, PressedOrCheckedImageSitsOnePixelLowerRight) {
    Lists lists;
    PlainButton button(0, &lists.normal, &lists.hot, &lists.disabled);
    button.resize(20, 14);
    // Centred: (20 - 4) / 2 = 8 across and (14 - 4) / 2 = 5 down.
    EXPECT_EQ(button.ImagePosition(), QPoint(8, 5));
    button.setDown(true);
    EXPECT_EQ(button.ImagePosition(), QPoint(9, 6));
    button.setDown(false);
    button.SetCheck(true);
    EXPECT_EQ(button.ImagePosition(), QPoint(9, 6));
    button.SetCheck(false);
    // A caption moves the image to x = 4 at the left, while it stays centred vertically.
    button.setText("Go");
    EXPECT_EQ(button.ImagePosition(), QPoint(4, 5));
}

// The same two clicks separate the kinds: a check box flips on each one, a push button leaves its
// check state alone. SetCheck works regardless of the kind.
TEST(OwnerDrawButtonTest, CheckBoxTogglesAndPushKeepsItsState) {
    Owner box(nullptr, COwnerDrawButton::Kind::CheckBox);
    Owner push(nullptr, COwnerDrawButton::Kind::Push);
    box.resize(10, 10);
    push.resize(10, 10);
    box.click();
    EXPECT_TRUE(box.GetCheck());
    box.click();
    EXPECT_FALSE(box.GetCheck());
    push.click();
    EXPECT_FALSE(push.GetCheck());
    push.SetCheck(true);  // the program may check any button
    EXPECT_TRUE(push.GetCheck());
}

TEST(OwnerDrawButtonTest, RadioUnchecksOnlyItsGroup) {
    QWidget parent;
    using Kind = COwnerDrawButton::Kind;
    // Creation order matters, as it is the order of the siblings under the parent: a, b and c form
    // the first group, d and e the second. The parent deletes them all.
    auto* a = new Owner(&parent, Kind::Radio);
    auto* b = new Owner(&parent, Kind::Radio);
    // A plain Qt radio button between the owner-drawn ones has to be cleared like any other member
    // of the group.
    auto* c = new QRadioButton(&parent);
    auto* d = new Owner(&parent, Kind::Radio);  // starts the next group
    auto* e = new Owner(&parent, Kind::Radio);
    a->SetGroupStart(true);
    d->SetGroupStart(true);
    // Checks one button too many in the first group on purpose, so that the click on a has both b
    // and c to clear.
    b->SetCheck(true);
    c->setChecked(true);
    d->SetCheck(true);
    a->click();
    EXPECT_TRUE(a->GetCheck());
    EXPECT_FALSE(b->GetCheck());
    EXPECT_FALSE(c->isChecked());
    EXPECT_TRUE(d->GetCheck());
    // The second group runs to the last sibling; clearing d must not reach back to a.
    e->click();
    EXPECT_TRUE(e->GetCheck());
    EXPECT_FALSE(d->GetCheck());
    EXPECT_TRUE(a->GetCheck());
    a->click();  // a checked radio stays checked
    EXPECT_TRUE(a->GetCheck());
}

TEST(SculptButtonTest, SameSizeIsNotRenderedAgain) {
    Lists lists;
    CCylinderButton2 button(SculptLighting{}, 0, &lists.normal, &lists.hot, &lists.disabled);
    button.resize(30, 20);
    EXPECT_EQ(button.Face().Width(), 30);
    // Compared relative to this count, so the number of renders needed to get here does not
    // matter.
    const int renders = button.FaceRenders();
    button.resize(30, 20);
    EXPECT_EQ(button.FaceRenders(), renders);
    button.resize(31, 20);
    EXPECT_EQ(button.Face().Width(), 31);
    EXPECT_EQ(button.FaceRenders(), renders + 1);
}

TEST(SculptButtonTest, FrameRaisedSunkenOrNone) {
    Lists lists;
    CCylinderButton2 button(SculptLighting{}, -1, &lists.normal, &lists.hot, &lists.disabled);
    // At 20 x 12 the opposite corners are (0, 0) and (19, 11); swapping light and dark between
    // them turns raised into sunken.
    button.resize(20, 12);
    const QRgb light = GetSysColour(SysColour::Highlight3D).rgb(),
               dark = GetSysColour(SysColour::DarkShadow3D).rgb();
    const QImage raised = button.Render();
    EXPECT_EQ(raised.pixel(0, 0), light);
    EXPECT_EQ(raised.pixel(19, 11), dark);
    button.setDown(true);
    const QImage sunken = button.Render();
    EXPECT_EQ(sunken.pixel(0, 0), dark);
    EXPECT_EQ(sunken.pixel(19, 11), light);
    // Pushed, the face moves one pixel down right.
    EXPECT_EQ(sunken.pixel(5, 6), raised.pixel(4, 5));
    button.setDown(false);
    button.SetFlat(true);
    // Without a frame the corner shows the face's own pixel.
    const QImage flat = button.Render();
    EXPECT_EQ(flat.pixel(0, 0), FaceImage(button.Face()).pixel(0, 0));
}

TEST(SculptButtonTest, ShortCaptionGetsAnEightPixelSquare) {
    CCylinderButton button;
    button.resize(40, 20);
    // A full stop is narrower and lower than 8 pixels, so the minimum size decides here; the
    // longer caption further down must exceed it.
    button.setText(QStringLiteral("."));
    ASSERT_FALSE(button.CaptionImages().IsEmpty());
    EXPECT_EQ(button.CaptionImages().GetImageSize(), QSize(8, 8));
    EXPECT_EQ(button.CaptionImages().GetImageCount(), 3);
    button.setText(QStringLiteral("Close the window"));
    EXPECT_GT(button.CaptionImages().GetImageSize().width(), 8);
}

TEST(SculptButtonTest, LightGreyOfACaptionBitmapIsTransparent) {
    CCylinderButton button;
    button.resize(20, 20);
    button.show();
    QImage bitmap(4, 4, QImage::Format_RGB32);
    bitmap.fill(QColor(0xC0, 0xC0, 0xC0));
    bitmap.setPixelColor(1, 1, Qt::black);
    // The 4 x 4 bitmap on a 20 x 20 button starts at (20 - 4) / 2 = 8, so its black pixel (1, 1)
    // lands on (9, 9).
    button.SetBitmap(bitmap);
    const QImage face = FaceImage(button.Face());
    const QImage drawn = button.Render();
    // Centred at (8, 8): the grey shows the face, the black pixel is drawn.
    EXPECT_EQ(drawn.pixel(8, 8), face.pixel(8, 8));
    EXPECT_EQ(drawn.pixel(9, 9), qRgb(0, 0, 0));
    // Image 1 is the pushed variant: the grey stays transparent there too, and black is no longer
    // pure black.
    const QImage pushed = button.CaptionImages().GetImage(1);
    EXPECT_EQ(qAlpha(pushed.pixel(0, 0)), 0);
    EXPECT_GT(qRed(pushed.pixel(1, 1)), 0);  // lightened
}

TEST(SculptButtonTest, ReplaceButtonTakesThePlaceAndText) {
    QWidget parent;
    auto* old = new QPushButton(QStringLiteral("Close"), &parent);
    old->setGeometry(5, 6, 70, 24);
    // Created without a parent; ReplaceButton puts it under the old button's parent, which then
    // owns it.
    CCylinderButton* button = new CCylinderButton(true);
    // The old button is not touched after this call; everything is compared with the literal
    // values it was given.
    EXPECT_TRUE(button->ReplaceButton(old));
    EXPECT_EQ(button->parentWidget(), &parent);
    EXPECT_EQ(button->geometry(), QRect(5, 6, 70, 24));
    EXPECT_EQ(button->text(), QStringLiteral("Close"));
    EXPECT_EQ(button->Face().Width(), 70);
}

}  // namespace
