#pragma once
// The program's main window: for now a frame with the status bar (message, progress and
// slide panes) that receives the status-text and progress messages, keeps its placement in
// the settings and carries the program title.

#include <string>

#include <QMainWindow>

#include "app/ProgressStatusBar.h"
#include "app/TrevoltData.h"

class CMainFrame : public QMainWindow {
  public:
    // The settings record is read for the placement and written when the frame closes; it
    // must outlive the frame.
    CMainFrame(TrevoltData& settings, const std::wstring& title);

    CProgressStatusBar* GetStatusBar() const { return statusBar_; }

    // The window's placement as the settings keep it.
    WINDOWPLACEMENT GetWindowPlacement() const;
    // Applies a stored placement restored to its normal rectangle; nothing for length 0 or a
    // rectangle on no screen.
    void RestorePlacement(const WINDOWPLACEMENT& placement);

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    TrevoltData& settings_;
    CProgressStatusBar* statusBar_;
};
