/*
 * Runs the font panel inside a small host widget that keeps a font record and trades it with the
 * panel's controls by data exchange. UpdateData(false) shows the record and UpdateData(true) reads
 * the controls back, so a test changes the record between the two calls to see what the panel
 * really returns. The typing test listens to the panel's notify signal instead, and the last test
 * passes colours from one panel to another.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/Profile.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/pickers/OfficeColorCustom.h"
#include "dialogs/subdialogs/FontSubDialog.h"

namespace {

struct FontHost : QWidget, DataExchangeHost {
    explicit FontHost(bool alignment) : panel(new CSubDlgFont(441, alignment)) {
        (new QVBoxLayout(this))->addWidget(AddPlaceholder(this, CSubDlgFont::kPlaceholderId));
        // Comes after the placeholder is in the layout, because the panel takes that placeholder's
        // position.
        panel->CreateIn(this);
    }
    CSubDlgFont* panel;
    FontProps font;
    void DoDataExchange(DataExchange& dx) override { DDX_Font(dx, font, *panel); }
    QWidget* ExchangeWidget() override { return this; }
};

}  // namespace

TEST(FontSubDialog, LoadsAndSavesTheRecordKeepingAFaceThisMachineLacks) {
    FontHost host(true);
    host.font.face = L"Some Face Not Installed";
    host.font.size = 36;
    host.font.bold = true;
    host.font.colour = 0x123456;
    host.font.alignment = FontProps::kRight;
    ASSERT_TRUE(host.UpdateData(false));
    EXPECT_EQ(host.panel->SizeBox()->currentText(), QStringLiteral("36"));
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(GetDlgItem(host.panel, CSubDlgFont::kBoldId))->isChecked());
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(GetDlgItem(host.panel, CSubDlgFont::kAlignRightId))->isChecked());
    // Emptied so that the values checked below can only have come from the panel's controls.
    host.font = FontProps{};
    ASSERT_TRUE(host.UpdateData(true));
    EXPECT_EQ(host.font.face, L"Some Face Not Installed");
    EXPECT_EQ(host.font.size, 36);
    EXPECT_TRUE(host.font.bold);
    EXPECT_EQ(host.font.colour, 0x123456u);
    EXPECT_EQ(host.font.alignment, FontProps::kRight);
}

TEST(FontSubDialog, WithoutAlignmentButtonsTheAlignmentIsNotExchanged) {
    FontHost host(false);
    EXPECT_FALSE(GetDlgItem(host.panel, CSubDlgFont::kAlignLeftId)->isVisibleTo(host.panel));
    host.font.alignment = FontProps::kLeft;
    host.UpdateData(false);
    // Differs from the kLeft loaded above, so an exchange that did touch the alignment would bring
    // kLeft back.
    host.font.alignment = FontProps::kRight;
    host.UpdateData(true);
    EXPECT_EQ(host.font.alignment, FontProps::kRight);
}

TEST(FontSubDialog, ATypedSizeNotInTheListIsTakenAfterTheDelay) {
    FontHost host(true);
    host.UpdateData(false);
    QSignalSpy changed(host.panel, &CSubDialog::notify);
    host.panel->SizeBox()->lineEdit()->clear();
    QTest::keyClicks(host.panel->SizeBox()->lineEdit(), QStringLiteral("13"));
    EXPECT_EQ(changed.count(), 0);
    // Runs the event loop until the signal comes or two seconds pass, which lets the delay end.
    ASSERT_TRUE(changed.wait(2000));
    EXPECT_EQ(changed[0][0].toInt(), CSubDlgFont::kChangedCode);
    EXPECT_EQ(host.panel->Font().size, 13);
    // A click is reported at once.
    qobject_cast<QAbstractButton*>(GetDlgItem(host.panel, CSubDlgFont::kItalicId))->click();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(host.panel->Font().italic);
}

TEST(FontSubDialog, CustomColoursCarryToTheNextPanel) {
    SetRegistryKey(L"Quorvane", L"Trevolt");
    std::array<COLORREF, 16> picked{};
    // Sixteen different colours, 0x010203 up to 0x102030, so a lost or swapped slot shows.
    for (int i = 0; i < 16; ++i) picked[std::size_t(i)] = COLORREF(0x010203 * (i + 1));
    {
        // The inner block destroys this panel before the next is made, so the colours have to
        // outlive it.
        FontHost first(true);
        first.panel->ColourPicker()->SetCustomColours(picked);
    }
    FontHost next(true);
    EXPECT_EQ(next.panel->ColourPicker()->CustomColours(), picked);
}
