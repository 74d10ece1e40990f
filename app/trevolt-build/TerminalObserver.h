#pragma once
// The build as a terminal shows it: progress on stderr (a bar when stderr is a terminal),
// questions answered without asking, errors and messages on stderr, the slide labels and
// failed files kept for the JSON report. Ctrl-C asks the build to cancel.

#include <atomic>
#include <string>
#include <vector>

#include "moviebuilder/driver/BuildObserver.h"

// Keeps the toolkit's own noise off the terminal: that it chose a runtime folder itself
// (XDG_RUNTIME_DIR not set) and its picture readers' warnings about pictures the program
// reads or reports in its own words. Every other toolkit message is shown as before. Called
// before the application object is made.
void QuietToolkitNoise();

class TerminalObserver : public BuildObserver {
  public:
    TerminalObserver();
    ~TerminalObserver() override;

    void SetStatusText(int pane, const std::wstring& text) override;
    void BeginProgress(unsigned steps) override;
    bool StepProgress() override;
    void EndProgress() override;
    // Too many frames for the player: take the proposed rate.
    Answer AskYesNoCancel(const std::wstring& text) override;
    void ShowFailedFiles(const std::vector<file_exception>& files) override;
    void ShowError(const std::wstring& heading, const verbose_exception& error) override;
    void ShowMessage(const std::wstring& text) override;
    void OnSlideLabel(int index, int frame) override;

    // Set by Ctrl-C.
    static bool Interrupted();

    struct Label {
        int index;
        int frame;
    };
    struct Failure {
        std::wstring path;
        std::wstring message;
    };
    std::vector<Label> labels;
    std::vector<Failure> failed;
    bool failedBuild = false;

  private:
    void Draw(bool force);
    bool terminal_;
    unsigned steps_ = 0;
    unsigned done_ = 0;
    int lastShown_ = -1;
};
