#pragma once
// A movie build seen in the main window: its steps in the status bar with the progress bar
// that Escape cancels, its questions and errors in the program's boxes, the wait cursor
// while it runs. Without a main window texts are dropped and the first step cancels.

#include <memory>
#include <string>
#include <vector>

#include "moviebuilder/driver/BuildObserver.h"

class TrevoltProgressBar;

class WindowBuildObserver : public BuildObserver {
  public:
    WindowBuildObserver();
    ~WindowBuildObserver() override;
    WindowBuildObserver(const WindowBuildObserver&) = delete;
    WindowBuildObserver& operator=(const WindowBuildObserver&) = delete;

    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void SetStatusText(int pane, const std::wstring& text) override;
    // Shown after the build's step in the message pane ("... - Reading <title>"), which
    // comes back on the pop.
    void PushStatusText(const std::wstring& text) override;
    void PopStatusText() override;
    void BeginProgress(unsigned steps) override;
    bool StepProgress() override;
    void EndProgress() override;
    Answer AskYesNoCancel(const std::wstring& text) override;
    void ShowFailedFiles(const std::vector<file_exception>& files) override;
    void ShowError(const std::wstring& heading, const verbose_exception& error) override;
    void ShowMessage(const std::wstring& text) override;
    void Idle() override;
    // The slide pane and the slide bar show the focused slide again, not the one the
    // build had reached.
    void Cancelled() override;

    // True while any build shows its wait cursor or progress: the window must then take
    // no edits that the build could see half made (drops are refused).
    static bool AnyRunning();

  private:
    std::unique_ptr<TrevoltProgressBar> progress_;
    int waitCursors_ = 0;
    static int busy_;  // wait cursors and progress bars of every observer
};
