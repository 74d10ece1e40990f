/*
 * Lays out the Options dialog and carries its values in and out. One RunOptionsDialog copies an
 * OptionValues into the dialog's fields, runs it and copies them back only on IDOK; the other
 * wraps that call between ReadOptionValues and StoreOptionValues on the settings record. In
 * between, DoDataExchange ties the fields to the controls by id. The row of the monitor list is
 * itself the value stored, so the order of FullScreenMonitorEntries is part of what the setting
 * means.
 */
#include "app/dialogs/DlgTrevoltOptions.h"

#include <iterator>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/TrevoltData.h"
#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/Format.h"

namespace {

const TipEntry kTips[] = {
    {CDlgTrevoltOptions::kShowTipsId, 151},     {CDlgTrevoltOptions::kShowStartupId, 152},
    {CDlgTrevoltOptions::kPreviewActualSizeId, 153}, {CDlgTrevoltOptions::kCheckNowId, 237},
    {CDlgTrevoltOptions::kNeverId, 238},        {CDlgTrevoltOptions::kDailyId, 238},
    {CDlgTrevoltOptions::kOccasionallyId, 238},
};
constexpr int kDefaultTip = 150;

}  // namespace

// With two monitors the result has three rows: row 0 for the preview's own monitor, rows 1 and 2
// for monitors[0] and monitors[1]. With one monitor or none, row 0 is the only entry.
std::vector<std::wstring> FullScreenMonitorEntries(const std::vector<MonitorInfo>& monitors) {
    std::vector<std::wstring> entries{L"Monitor displaying the preview window"};
    if (monitors.size() < 2) return entries;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        // A screen that tells no model is named by its connector instead.
        const std::wstring& description =
            monitors[i].deviceString.empty() ? monitors[i].szDevice : monitors[i].deviceString;
        // The number shown equals the row, because row 0 is already taken: monitors[0] becomes "1.
        // ..." at row 1.
        entries.push_back(FormatString(L"%d. %s", int(i + 1), description.c_str()));
    }
    return entries;
}

CDlgTrevoltOptions::CDlgTrevoltOptions(QWidget* parent, std::vector<MonitorInfo> monitors)
    : CTipDialog(kTemplateId, parent) {
    setWindowTitle(QStringLiteral("Options"));
    SetTips(kTips, int(std::size(kTips)), kDefaultTip);

    Body()->addWidget(AddCheck(this, kShowTipsId, L"Show dialog tips"));
    Body()->addWidget(AddCheck(this, kShowStartupId, L"Show startup dialog"));

    QGroupBox* updates = AddGroup(this, -1, L"Check for Updates");
    auto* kinds = new QButtonGroup(updates);
    auto* updateGrid = new QGridLayout(updates);
    updateGrid->addWidget(AddRadio(updates, kNeverId, L"Never", kinds), 0, 0);
    updateGrid->addWidget(AddRadio(updates, kDailyId, L"Daily", kinds), 1, 0);
    updateGrid->addWidget(AddRadio(updates, kOccasionallyId, L"Occasionally", kinds), 2, 0);
    QLabel* lastCheck = AddLabel(updates, kLastCheckId, L"");
    updateGrid->addWidget(AddLabel(updates, -1, L"Last checked on:", nullptr), 0, 1);
    updateGrid->addWidget(lastCheck, 0, 2);
    SetAccessibleText(lastCheck, QStringLiteral("Last checked on:"));
    QPushButton* checkNowButton = AddButton(updates, kCheckNowId, L"Check Now");
    updateGrid->addWidget(checkNowButton, 2, 1, 1, 2, Qt::AlignLeft);
    updateGrid->setColumnStretch(2, 1);
    // The member is looked up at the moment of the click, so it may be set after construction, as
    // RunOptionsDialog does. When it is empty the button does nothing; calling an empty
    // std::function would throw.
    connect(checkNowButton, &QPushButton::clicked, this, [this] {
        if (checkNow) checkNow();
    });
    Body()->addWidget(updates);

    QGroupBox* preview = AddGroup(this, -1, L"Preview");
    auto* previewBox = new QVBoxLayout(preview);
    previewBox->addWidget(AddCheck(preview, kPreviewActualSizeId, L"Always preview actual size"));
    // The combo is made before its label because AddLabel takes it as an argument; the order of
    // the addWidget calls still puts the label above it.
    QComboBox* monitor = AddCombo(preview, kMonitorId);
    for (const std::wstring& entry : FullScreenMonitorEntries(monitors))
        monitor->addItem(QString::fromStdWString(entry));
    previewBox->addWidget(AddLabel(preview, -1, L"Fullscreen Monitor", monitor));
    previewBox->addWidget(monitor);
    QCheckBox* displayMode = AddCheck(preview, kDisplayModeId, L"Change the display mode");
    displayMode->setEnabled(false);
    previewBox->addWidget(displayMode);
    Body()->addWidget(preview);

    AddOkCancelButtons();
}

void CDlgTrevoltOptions::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, kShowTipsId, showTips);
    DDX_Check(dx, kShowStartupId, showStartupDialog);
    // updateKind is a position in the radio group, not a control id: 0 Never, 1 Daily, 2
    // Occasionally. Reordering the radios would change the meaning of stored values.
    DDX_Radio(dx, kNeverId, updateKind);
    DDX_Text(dx, kLastCheckId, lastCheckDate);
    DDX_Check(dx, kPreviewActualSizeId, previewActualSize);
    DDX_CBIndex(dx, kMonitorId, fullScreenMonitor);
}

bool RunOptionsDialog(OptionValues& values, QWidget* parent, std::function<void()> checkNow,
                      std::vector<MonitorInfo> monitors) {
    CDlgTrevoltOptions dialog(parent, std::move(monitors));
    dialog.showTips = values.showDialogTips ? 1 : 0;
    dialog.showStartupDialog = values.showStartDialog ? 1 : 0;
    dialog.updateKind = int(values.updateKind);
    dialog.lastCheckDate = values.lastCheckDate;
    dialog.previewActualSize = values.previewActualSize;
    dialog.fullScreenMonitor = int(values.fullScreenMonitor);
    dialog.checkNow = std::move(checkNow);
    if (dialog.DoModal() != IDOK) return false;
    values.showDialogTips = dialog.showTips != 0;
    values.showStartDialog = dialog.showStartupDialog != 0;
    // Nothing chosen (a stored value the dialog cannot show) keeps what was stored, so a
    // monitor that is unplugged for one run is not forgotten.
    if (dialog.updateKind >= 0) values.updateKind = DWORD(dialog.updateKind);
    values.previewActualSize = dialog.previewActualSize;
    // Without the check, -1 would be stored as 4294967295. If monitor 2 is stored while the list
    // has only row 0 and the dialog ends with no row chosen, the 2 stays.
    if (dialog.fullScreenMonitor >= 0) values.fullScreenMonitor = DWORD(dialog.fullScreenMonitor);
    return true;
}

bool RunOptionsDialog(TrevoltData& settings, QWidget* parent, std::function<void()> checkNow,
                      std::vector<MonitorInfo> monitors) {
    // The dialog edits this copy, and Cancel returns before StoreOptionValues, so the settings are
    // written only after OK.
    OptionValues values = ReadOptionValues(settings);
    if (!RunOptionsDialog(values, parent, std::move(checkNow), std::move(monitors))) return false;
    StoreOptionValues(values, settings);
    return true;
}
