/*
 * Checks the snap grid dialog from the conversion arithmetic up to accepted and refused input. The
 * tests construct the dialog with known values, initialise it without showing it, change its
 * controls by id and then read the getters. Refusals are seen through recorded message boxes and
 * through getters that still give the old values.
 */
#include "dialogs/objecttools/DlgSnapGridSettings.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include "controls/ControlId.h"
#include "controls/pickers/OfficeColorPicker.h"
#include "controls/tests/BoxRecorder.h"
#include "controls/tests/KeyboardWalk.h"

namespace {

// Null when the id is unknown or the control is of another type, so a wrong id crashes the test at
// its first use.
template <class T>
T* Item(QWidget* dialog, int id) {
    return qobject_cast<T*>(GetDlgItem(dialog, id));
}

TEST(SnapGridSettings, OpacityAndTransparencyConvertTruncating) {
    struct Case {
        // The third number is the second converted back, and it can differ from the first: 64
        // shows as 75 %, and 25 * 255 / 100 truncates to 63.
        int opacity, transparency, savedOpacity;
    } cases[] = {
        {128, 50, 127}, {255, 0, 255}, {0, 100, 0}, {1, 100, 0}, {254, 1, 252}, {64, 75, 63},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TransparencyFromOpacity(c.opacity), c.transparency) << c.opacity;
        EXPECT_EQ(OpacityFromTransparency(c.transparency), c.savedOpacity) << c.opacity;
    }
}

TEST(SnapGridSettings, PureRedHalfOpaqueShowsFiftyPercentAndSavesOpacity127) {
    // Alpha 0x80 is 128, and 12800 / 255 truncates to 50, so the slider stands at 100 - 50 = 50.
    CDlgSnapGridSettings dialog(20, 30, 0x80FF0000u);
    dialog.EnsureInitialized();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Snap Grid Settings"));
    EXPECT_EQ(UnnamedTabStops(&dialog), std::vector<std::string>{});
    EXPECT_EQ(Item<QLineEdit>(&dialog, CDlgSnapGridSettings::kHorizontalId)->text(), QStringLiteral("20"));
    EXPECT_EQ(Item<QLineEdit>(&dialog, CDlgSnapGridSettings::kVerticalId)->text(), QStringLiteral("30"));
    EXPECT_EQ(Item<COfficeColorPicker>(&dialog, CDlgSnapGridSettings::kColourId)->GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(Item<QSlider>(&dialog, CDlgSnapGridSettings::kTransparencyId)->value(), 50);
    EXPECT_EQ(Item<QLabel>(&dialog, CDlgSnapGridSettings::kTransparencyValueId)->text(),
              QStringLiteral("50%"));

    // Three different bytes are used so that swapped channels would show in the saved colour.
    Item<COfficeColorPicker>(&dialog, CDlgSnapGridSettings::kColourId)->SetColor(RGB(0x12, 0x34, 0x56));
    dialog.accept();
    EXPECT_EQ(dialog.result(), 1);
    // The slider was not touched, yet the alpha goes from 0x80 to 0x7F, because 50 % converts back
    // to 127.
    EXPECT_EQ(dialog.Colour(), 0x7F123456u);
    EXPECT_EQ(dialog.HorizontalSpacing(), 20);
    EXPECT_EQ(dialog.VerticalSpacing(), 30);
}

TEST(SnapGridSettings, SpacingOutsideTenToHundredIsRefusedWithTheRangeMessage) {
    struct Case {
        int id;
        const char* text;
        // Text that is no number gets a different message from a number out of range. An empty
        // list means the value is accepted, as both limits are.
        std::vector<std::wstring> messages;
        int horizontal, vertical;
    } cases[] = {
        {CDlgSnapGridSettings::kHorizontalId, "5", {L"Please enter an integer between 10 and 100."}, 20, 30},
        {CDlgSnapGridSettings::kVerticalId, "101", {L"Please enter an integer between 10 and 100."}, 20, 30},
        {CDlgSnapGridSettings::kVerticalId, "ten", {L"Please enter an integer."}, 20, 30},
        {CDlgSnapGridSettings::kHorizontalId, "10", {}, 10, 30},
        {CDlgSnapGridSettings::kVerticalId, "100", {}, 20, 100},
    };
    for (const Case& c : cases) {
        CDlgSnapGridSettings dialog(20, 30, 0xFF000000u);
        dialog.EnsureInitialized();
        Item<QLineEdit>(&dialog, c.id)->setText(QString::fromLatin1(c.text));
        // The recorder has to exist before accept, which is the call that raises the message.
        BoxRecorder boxes;
        dialog.accept();
        EXPECT_EQ(boxes.texts, c.messages) << c.text;
        // After a refusal both spacings must be the given 20 and 30, including the one that was
        // valid.
        EXPECT_EQ(dialog.HorizontalSpacing(), c.horizontal) << c.text;
        EXPECT_EQ(dialog.VerticalSpacing(), c.vertical) << c.text;
    }
}

TEST(SnapGridSettings, SpinStepsStayWithinTheRange) {
    CDlgSnapGridSettings dialog(99, 10, 0xFF000000u);
    dialog.EnsureInitialized();
    auto* horizontal = Item<QLineEdit>(&dialog, CDlgSnapGridSettings::kHorizontalId);
    auto* vertical = Item<QLineEdit>(&dialog, CDlgSnapGridSettings::kVerticalId);
    // The keys go to the edits rather than the spin buttons. The first press takes 99 to 100, the
    // second would give 101 and is held at 100, and the vertical 10 cannot drop to 9.
    QTest::keyClick(horizontal, Qt::Key_Up);
    QTest::keyClick(horizontal, Qt::Key_Up);
    QTest::keyClick(vertical, Qt::Key_Down);
    EXPECT_EQ(horizontal->text(), QStringLiteral("100"));
    EXPECT_EQ(vertical->text(), QStringLiteral("10"));
}

}  // namespace
