#pragma once
// The display monitors for full-screen playback and previews, one record per screen in the
// order the windowing system lists them (the primary one flagged). Needs a QGuiApplication.

#include <string>
#include <vector>

#include "platform/Win32Types.h"

class QScreen;
class QWindow;

constexpr DWORD MONITORINFOF_PRIMARY = 1;

struct MonitorInfo {
    RECT rcMonitor{};  // the monitor, in virtual-desktop pixels
    RECT rcWork{};     // less task bars and docks
    DWORD dwFlags = 0;
    std::wstring szDevice;      // the screen's name
    std::wstring deviceString;  // manufacturer and model, as known

    void FromMonitor(const QScreen* screen);
    // The monitor that holds most of the window, else the primary one.
    void FromWindow(const QWindow* window);
};

class MonitorList : public std::vector<MonitorInfo> {
  public:
    MonitorList();  // enumerates the screens
};

// The program's list, made on first use (after the application object exists) and not
// refreshed afterwards.
const MonitorList& Monitors();
