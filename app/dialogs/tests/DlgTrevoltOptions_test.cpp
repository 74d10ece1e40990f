/*
 * Checks how the options dialog moves values between a TrevoltData and its controls.
 * RunOptionsDialog blocks, so each test first sets up a ModalAction whose callback reads the
 * controls, changes them and leaves the dialog. The settings are then compared with a copy taken
 * beforehand: OK returns true and stores the choices, while the other ways out return false and
 * change nothing. Two further tests call the monitor list and date helpers directly.
 */
#include "app/dialogs/DlgTrevoltOptions.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/TrevoltData.h"
#include "controls/ControlId.h"
#include "controls/tests/ModalAction.h"

namespace {

using OptionsDlg = CDlgTrevoltOptions;

MonitorInfo Monitor(const wchar_t* device, const wchar_t* description) {
    MonitorInfo info;
    info.szDevice = device;
    info.deviceString = description;
    return info;
}
const std::vector<MonitorInfo> kOne = {Monitor(L"HDMI-1", L"Acme 24")};
// The second monitor has no description, which makes its entry fall back to the device name, "2.
// DP-2".
const std::vector<MonitorInfo> kTwo = {Monitor(L"HDMI-1", L"Acme 24"), Monitor(L"DP-2", L"")};

QAbstractButton* Button(QWidget* d, int id) {
    return qobject_cast<QAbstractButton*>(GetDlgItem(d, id));
}
QComboBox* MonitorList(QWidget* d) {
    return qobject_cast<QComboBox*>(GetDlgItem(d, OptionsDlg::kMonitorId));
}

// Entry 0 stands for the preview's monitor and is there even with no monitors at all. Numbered
// entries start at 1 and appear from two monitors on, so the list index is also the value kept in
// fullScreenMonitor.
TEST(DlgTrevoltOptions, MonitorEntriesNumberTheScreensOnlyWhenThereAreSeveral) {
    EXPECT_EQ(FullScreenMonitorEntries({}), std::vector<std::wstring>{L"Monitor displaying the preview window"});
    EXPECT_EQ(FullScreenMonitorEntries(kOne), std::vector<std::wstring>{L"Monitor displaying the preview window"});
    EXPECT_EQ(FullScreenMonitorEntries(kTwo),
              (std::vector<std::wstring>{L"Monitor displaying the preview window", L"1. Acme 24", L"2. DP-2"}));
}

// The dialog as the command fills it, what the controls show, and what OK stores.
TEST(DlgTrevoltOptions, OkStoresTheFiveValuesTheUserLeftInTheControls) {
    // Each of the five values is later changed to something else in the callback, so a control
    // that is not written back shows up as a failed expectation.
    TrevoltData settings;
    settings.showDialogTips = true;
    settings.showStartDialog = false;
    settings.updateCheck.kind = kUpdateDaily;
    settings.updateCheck.lastCheck = 1262347200;  // 1 January 2010, noon UTC
    settings.previewActualSize = true;
    settings.fullScreenMonitor = 2;
    const TrevoltData before = settings;

    bool checked = false;
    ModalAction act([&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Options");
        EXPECT_TRUE(Button(d, OptionsDlg::kShowTipsId)->isChecked());
        EXPECT_FALSE(Button(d, OptionsDlg::kShowStartupId)->isChecked());
        EXPECT_TRUE(Button(d, OptionsDlg::kDailyId)->isChecked());
        EXPECT_TRUE(Button(d, OptionsDlg::kPreviewActualSizeId)->isChecked());
        EXPECT_EQ(MonitorList(d)->count(), 3);
        EXPECT_EQ(MonitorList(d)->currentIndex(), 2);
        // The expected text comes from ShortDate itself, so no particular date format is fixed
        // here.
        EXPECT_EQ(qobject_cast<QLabel*>(GetDlgItem(d, OptionsDlg::kLastCheckId))->text(),
                  QString::fromStdWString(ShortDate(1262347200)));
        EXPECT_FALSE(GetDlgItem(d, OptionsDlg::kDisplayModeId)->isEnabled());

        Button(d, OptionsDlg::kCheckNowId)->click();  // stays open
        EXPECT_TRUE(d->isVisible());
        Button(d, OptionsDlg::kShowTipsId)->click();
        Button(d, OptionsDlg::kShowStartupId)->click();
        Button(d, OptionsDlg::kOccasionallyId)->click();
        Button(d, OptionsDlg::kPreviewActualSizeId)->click();
        MonitorList(d)->setCurrentIndex(1);
        // Control 1 is IDOK and control 2, used below, is IDCANCEL.
        Button(d, 1)->click();
    });
    EXPECT_TRUE(RunOptionsDialog(settings, nullptr, [&] { checked = true; }, kTwo));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(settings.showDialogTips);
    EXPECT_TRUE(settings.showStartDialog);
    EXPECT_EQ(settings.updateCheck.kind, DWORD(kUpdateOccasionally));
    EXPECT_FALSE(settings.previewActualSize);
    EXPECT_EQ(settings.fullScreenMonitor, 1u);
    // Nothing else moved.
    TrevoltData rest = settings;
    // The five edited fields are set back to their old values in a copy. If OK had touched another
    // field that the comparison covers, the copy would still differ from before.
    rest.showDialogTips = before.showDialogTips;
    rest.showStartDialog = before.showStartDialog;
    rest.updateCheck.kind = before.updateCheck.kind;
    rest.previewActualSize = before.previewActualSize;
    rest.fullScreenMonitor = before.fullScreenMonitor;
    EXPECT_TRUE(rest == before);
}

TEST(DlgTrevoltOptions, CancelEscapeAndTheCloseBoxStoreNothing) {
    // These run after the controls have been changed, so a dialog that wrote to the settings at
    // once, and not on OK, would be caught.
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* d) { Button(d, 2)->click(); },
        [](QWidget* d) { d->close(); },
        [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); },
    };
    for (const auto& leave : ways) {
        TrevoltData settings;
        const TrevoltData before = settings;
        ModalAction act([&](QWidget* d) {
            Button(d, OptionsDlg::kShowTipsId)->click();
            Button(d, OptionsDlg::kNeverId)->click();
            // Index 2 exists only because kTwo gives three entries; with kOne the list has a
            // single entry.
            MonitorList(d)->setCurrentIndex(2);
            leave(d);
        });
        EXPECT_FALSE(RunOptionsDialog(settings, nullptr, {}, kTwo));
        EXPECT_TRUE(settings == before);
    }
}

// Each radio button gives its kind; a stored value the controls cannot show (a second
// monitor that is gone, an unknown kind) selects nothing and survives OK.
TEST(DlgTrevoltOptions, RadioButtonsAndListIndexesMapToTheStoredValues) {
    // The kinds are written as plain numbers, not as the enum's names, so renumbering the enum,
    // which would change the meaning of stored settings, fails here.
    const struct {
        int radio;
        DWORD kind;
    } kinds[] = {{OptionsDlg::kNeverId, 0}, {OptionsDlg::kDailyId, 1}, {OptionsDlg::kOccasionallyId, 2}};
    for (const auto& k : kinds) {
        TrevoltData settings;
        // Kind 7 matches no radio button, and monitor 2 has no entry when kOne leaves only index
        // 0. The dialog must therefore open with no button checked and list index -1. Picking a
        // button replaces the 7, but the monitor stays 2 because index -1 must not be stored.
        settings.updateCheck.kind = 7;
        settings.fullScreenMonitor = 2;
        ModalAction act([&](QWidget* d) {
            EXPECT_EQ(MonitorList(d)->count(), 1);
            EXPECT_EQ(MonitorList(d)->currentIndex(), -1);
            for (int id : {OptionsDlg::kNeverId, OptionsDlg::kDailyId, OptionsDlg::kOccasionallyId})
                EXPECT_FALSE(Button(d, id)->isChecked());
            Button(d, k.radio)->click();
            Button(d, 1)->click();
        });
        EXPECT_TRUE(RunOptionsDialog(settings, nullptr, {}, kOne));
        EXPECT_EQ(settings.updateCheck.kind, k.kind);
        EXPECT_EQ(settings.fullScreenMonitor, 2u);
    }
    // The loop above picks a button in each round. Here none is picked, so OK has to keep the
    // unknown kind.
    TrevoltData untouched;
    untouched.updateCheck.kind = 7;
    ModalAction ok([](QWidget* d) { Button(d, 1)->click(); });
    EXPECT_TRUE(RunOptionsDialog(untouched, nullptr, {}, kOne));
    EXPECT_EQ(untouched.updateCheck.kind, 7u);
}

TEST(DlgTrevoltOptions, ALastCheckTimeThatIsNoDateShowsNothing) {
    EXPECT_FALSE(ShortDate(1262347200).empty());
    // INT64_MAX seconds is some 292 billion years after 1970, far beyond any date that can be
    // shown, so the result must be empty and not a garbled date.
    EXPECT_EQ(ShortDate(INT64_MAX), L"");
}

}  // namespace
