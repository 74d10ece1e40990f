#pragma once
// The Options dialog: dialog tips, the start-up dialog, how often the program looks for
// updates (with "Check Now" and the date of the last check), whether the preview opens at
// the show's actual size and the monitor full-screen previews use.
//
// The caller fills the public fields, runs DoModal and on IDOK reads them back;
// RunOptionsDialog does both with the settings record.

#include <functional>
#include <string>
#include <vector>

#include "Libraries/mfcgdi/MonitorList.h"
#include "app/ApplicationDialogs.h"
#include "controls/dialogs/TipDialog.h"

class TrevoltData;

class CDlgTrevoltOptions : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 159;
    static constexpr int kShowTipsId = 1006;
    static constexpr int kShowStartupId = 1041;
    static constexpr int kNeverId = 1009;  // first of the update radio group
    static constexpr int kDailyId = 1010;
    static constexpr int kOccasionallyId = 1024;
    static constexpr int kLastCheckId = 1115;
    static constexpr int kPreviewActualSizeId = 1034;
    static constexpr int kMonitorId = 1002;
    static constexpr int kCheckNowId = 1029;
    static constexpr int kDisplayModeId = 1007;

    // monitors: the display monitors to offer, in the system's order.
    explicit CDlgTrevoltOptions(QWidget* parent = nullptr, std::vector<MonitorInfo> monitors = MonitorList());

    int showTips = 0;
    int showStartupDialog = 0;
    int updateKind = -1;  // 0 never, 1 daily, 2 occasionally; -1 none chosen
    std::wstring lastCheckDate;
    bool previewActualSize = false;
    int fullScreenMonitor = 0;  // list index: 0 the preview's monitor, n monitor n; -1 none

    // What "Check Now" runs; the dialog stays open and the date shown is not refreshed.
    std::function<void()> checkNow;

  protected:
    void DoDataExchange(DataExchange& dx) override;
};

// The list entries of the full-screen monitor: the preview's own monitor, then, only when
// there is more than one, "1. description", "2. description" ...
std::vector<std::wstring> FullScreenMonitorEntries(const std::vector<MonitorInfo>& monitors);

// The Options dialog over the values; true on OK, with the values it stores.
bool RunOptionsDialog(OptionValues& values, QWidget* parent, std::function<void()> checkNow = {},
                      std::vector<MonitorInfo> monitors = MonitorList());
// The Options command: fills the dialog from the settings and on OK stores the five values
// back (dialog tips, start-up dialog, update kind, preview actual size, full-screen
// monitor); Cancel changes nothing. A radio group or list left with nothing chosen keeps
// the stored value. True on OK.
bool RunOptionsDialog(TrevoltData& settings, QWidget* parent, std::function<void()> checkNow = {},
                      std::vector<MonitorInfo> monitors = MonitorList());
