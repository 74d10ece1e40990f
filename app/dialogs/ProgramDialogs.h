#pragma once
// The program's own dialogs behind the application's interface: Options, About, the
// start-up dialog, the splash window and the failed-files list.

#include "app/ApplicationDialogs.h"

class ProgramDialogs : public ApplicationDialogs {
  public:
    bool RunOptions(QWidget* owner, OptionValues& values, const std::function<void()>& checkNow) override;
    void RunAbout(QWidget* owner) override;
    bool RunStartupDialog(QWidget* owner, const std::vector<std::string>& recentFiles,
                          StartupChoice& choice) override;
    void ShowSplash(QWidget* frame, std::function<void()> closed) override;
    void ShowFailedFiles(QWidget* owner, const FailedFiles& failures) override;
};
