/*
 * Checks the duration panels with real child controls inside a small host widget that is never
 * shown. User actions are imitated: setText stands for typing, Step for the spin button, and
 * activated is emitted by hand because setCurrentIndex does not send it. QSignalSpy records the
 * notifications; typed text is reported only after the delay, so that test waits for the signal,
 * while combo choices are checked at once. The widgets need a QApplication to exist before the
 * tests run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/SpinButton.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/subdialogs/DurationSubDialogs.h"

namespace {

// A host with the placeholder the panels take.
struct Host : QWidget, DataExchangeHost {
    explicit Host(int placeholderId = 1075) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(AddPlaceholder(this, placeholderId));
    }
    UINT milliseconds = 0;
    // The id is fixed at 1075, to match the default placeholder; the test that passes 1111 does
    // not exchange through the host.
    void DoDataExchange(DataExchange& dx) override { DDX_DurationMs(dx, 1075, milliseconds); }
    QWidget* ExchangeWidget() override { return this; }
};

}  // namespace

TEST(DurationSubDialog, OpensOnAPresetOrOnExactly) {
    struct Case {
        double seconds;
        int index;
        bool exactly;
        QString shown;
    } cases[] = {{1.0, 1, false, "1"}, {0.5, 0, false, "0.5"}, {1.3, 3, true, "1.3"}, {2.0, 2, false, "2"}};
    // 1.3 equals no preset, so its index is 3, the preset count, where "Exactly:" stands. The
    // shown value is read from the edit or the text, whichever page is in front.
    for (const Case& c : cases) {
        Host host;
        auto* panel = new CSubDlgDuration;
        ASSERT_TRUE(panel->CreateTransition(c.seconds, &host));
        EXPECT_EQ(panel->Combo()->currentIndex(), c.index);
        EXPECT_EQ(panel->ShowsExactly(), c.exactly);
        EXPECT_EQ(panel->Combo()->itemText(3), QStringLiteral("Exactly:"));
        EXPECT_EQ(c.exactly ? panel->Edit()->text() : panel->ValueText()->text(), c.shown);
    }
}

TEST(DurationSubDialog, SpinStaysInsideATenthAndNinetyNinePointNine) {
    Host host;
    auto* panel = new CSubDlgDuration;
    panel->CreateShowTime(0.1, &host);
    // 1 tenth less one is 0, raised to the minimum of 1; further down, 999 + 5 is 1004 and falls
    // back to 999.
    panel->Spin()->Step(-1);
    EXPECT_DOUBLE_EQ(panel->Value(), 0.1);
    panel->SetValue(99.9);
    panel->Spin()->Step(5);
    EXPECT_DOUBLE_EQ(panel->Value(), 99.9);
    // 2.3 s counts as 23 tenths: one step down is 2.2 s.
    panel->SetValue(2.3);
    panel->Spin()->Step(-1);
    EXPECT_DOUBLE_EQ(panel->Value(), 2.2);
    EXPECT_EQ(panel->Edit()->text(), QStringLiteral("2.2"));
}

TEST(DurationSubDialog, TypedValuesCountAfterTheDelay) {
    struct Case {
        QString text;
        bool notified;
        double value;
    } cases[] = {{"2.5", true, 2.5}, {"0", true, 0.0}, {"abc", false, 1.3}, {" 7", true, 7.0}};
    // A new panel for each case starts from 1.3, the value that "abc" has to leave alone.
    for (const Case& c : cases) {
        Host host;
        auto* panel = new CSubDlgDuration;
        panel->CreateTransition(1.3, &host);
        QSignalSpy notified(panel, &CSubDialog::notify);
        panel->Edit()->setText(c.text);
        EXPECT_EQ(notified.count(), 0);  // not before the delay
        // wait returns false after 2 s without a signal, so the "abc" case takes that long; the
        // others end soon after the 600 ms delay.
        EXPECT_EQ(notified.wait(2000), c.notified) << c.text.toStdString();
        if (c.notified) {
            EXPECT_EQ(notified[0][0].toInt(), CSubDlgDuration::kChangedCode);
            EXPECT_DOUBLE_EQ(notified[0][1].toDouble(), c.value);
        }
        EXPECT_DOUBLE_EQ(panel->Value(), c.value);
    }
}

TEST(DurationSubDialog, ChoosingAPresetTakesItsValueAndNotifies) {
    Host host;
    auto* panel = new CSubDlgDuration;
    panel->CreateTransition(1.3, &host);
    QSignalSpy notified(panel, &CSubDialog::notify);
    panel->Combo()->setCurrentIndex(2);
    emit panel->Combo()->activated(2);
    ASSERT_EQ(notified.count(), 1);
    EXPECT_DOUBLE_EQ(notified[0][1].toDouble(), 2.0);
    EXPECT_FALSE(panel->ShowsExactly());
    // Back to "Exactly:" keeps the value, now editable.
    panel->Combo()->setCurrentIndex(3);
    // Index 3 lies past the presets, so the 2.0 stays and the edit shows it, though 2.0 is a
    // preset value too.
    emit panel->Combo()->activated(3);
    EXPECT_TRUE(panel->ShowsExactly());
    EXPECT_EQ(panel->Edit()->text(), QStringLiteral("2"));
}

TEST(DurationSubDialog, MillisecondsRoundTrip) {
    Host host;
    auto* panel = new CSubDlgDuration;
    panel->CreateShowTime(0, &host);
    host.milliseconds = 2500;
    ASSERT_TRUE(host.UpdateData(false));
    EXPECT_EQ(panel->Edit()->text(), QStringLiteral("2.5"));
    ASSERT_TRUE(host.UpdateData(true));
    EXPECT_EQ(host.milliseconds, 2500u);
    // No wait is needed: saving the host makes the panel save its edit first. The 1234.5 ms are
    // rounded up to 1235.
    panel->Edit()->setText(QStringLiteral("1.2345"));
    ASSERT_TRUE(host.UpdateData(true));
    EXPECT_EQ(host.milliseconds, 1235u);
}

TEST(StillSubDialog, EditsTheDisplayTime) {
    Host host(1111);
    auto* still = new CSubDlgStill;
    UINT time = 2000;
    ASSERT_TRUE(still->Attach(&time, &host));
    CSubDlgDuration& duration = still->Duration();
    EXPECT_EQ(duration.Combo()->currentIndex(), 2);  // "Long"
    EXPECT_EQ(duration.Combo()->itemText(0), QStringLiteral("Short"));
    EXPECT_EQ(duration.Combo()->accessibleName(), QStringLiteral("Show time"));
    // The edit is hidden behind "Long" but can still be filled. Choosing "Exactly:" saves its text
    // at once, and the notification writes 3.25 x 1000 into time.
    duration.Edit()->setText(QStringLiteral("3.25"));
    duration.Combo()->setCurrentIndex(3);
    emit duration.Combo()->activated(3);
    EXPECT_EQ(time, 3250u);
    // Attached to another slide's time: the controls reload.
    UINT other = 500;
    still->Attach(&other, &host);
    EXPECT_EQ(duration.Combo()->currentIndex(), 0);
}

TEST(ComboExactlySubDialog, EffectDurationsWithUnitsAndRange) {
    Host host;
    auto* panel = new CSubDlgComboExactly;
    // Set before there are presets; CreateDuration adds them, and SetPresets then finds 1.0 at
    // index 1, "Medium".
    panel->SetValue(1.0);
    ASSERT_TRUE(panel->CreateDuration(&host));
    auto* units = qobject_cast<QLabel*>(GetDlgItem(panel, CPresetOrExact::kUnitsId));
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->text(), QStringLiteral("sec."));
    EXPECT_EQ(panel->Combo()->currentText(), QStringLiteral("Medium"));
    panel->SetValue(1.5);
    // 1.5 s is 15 tenths; 15 - 100 is -85, raised to the default minimum of 10.
    panel->Spin()->Step(-100);
    EXPECT_DOUBLE_EQ(panel->Value(), 1.0);  // the minimum
}
