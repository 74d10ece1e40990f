#pragma once
// The program's own dialogs behind the application's interface: Options, About, the
// start-up dialog, the splash window, the failed-files list and the show properties sheet.

#include "app/ApplicationDialogs.h"

class ProgramDialogs : public ApplicationDialogs {
  public:
    bool RunOptions(QWidget* owner, OptionValues& values, const std::function<void()>& checkNow) override;
    void RunAbout(QWidget* owner) override;
    bool RunStartupDialog(QWidget* owner, const std::vector<std::string>& recentFiles,
                          StartupChoice& choice) override;
    void ShowSplash(QWidget* frame, std::function<void()> closed) override;
    void ShowFailedFiles(QWidget* owner, const FailedFiles& failures) override;
    bool RunShowProperties(QWidget* owner, CTrevoltDoc& document, ShowProperties& working, int page,
                           bool showTips) override;
};
