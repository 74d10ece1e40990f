/*
 * Passes the application's requests on to the dialog classes, translating between the interface's
 * types and the dialogs' fields. The class holds no state of its own.
 */
#include "app/dialogs/ProgramDialogs.h"

#include <QTimer>
#include <QWidget>

#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/DlgFailedFiles.h"
#include "app/dialogs/DlgStartup.h"
#include "app/dialogs/DlgTrevoltOptions.h"
#include "app/dialogs/SplashWnd.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"

bool ProgramDialogs::RunOptions(QWidget* owner, OptionValues& values, const std::function<void()>& checkNow) {
    return RunOptionsDialog(values, owner, checkNow);
}

void ProgramDialogs::RunAbout(QWidget* owner) {
    CAboutDlg dialog(owner);
    dialog.DoModal();
}

bool ProgramDialogs::RunStartupDialog(QWidget* owner, const std::vector<std::string>& recentFiles,
                                      StartupChoice& choice) {
    std::vector<std::wstring> files;
    for (const std::string& file : recentFiles) files.push_back(file.empty() ? std::wstring() : FromNativePath(file));
    CDlgStartup dialog(&files, owner);
    dialog.choice = int(choice.choice);
    if (dialog.DoModal() != IDOK) return false;
    choice.choice = DWORD(dialog.choice);
    // This is a row of the dialog's list, not an index into recentFiles: 0 is "More files...", 1
    // the first non-empty name, -1 no row.
    choice.selected = dialog.selectedIndex;
    choice.dontShowAgain = dialog.dontShowAgain != 0;
    return true;
}

// `closed` is used either way: the splash runs it on closing, or a zero timer does when no splash
// was shown. ShowSplashScreen gets a copy, so the original is still there for the timer.
void ProgramDialogs::ShowSplash(QWidget* frame, std::function<void()> closed) {
    // The application asks for the splash only when it wants one (no show named, no -nologo).
    CSplashWnd::EnableSplashScreen(true);
    // Without its picture there is no splash: the prompts come at once.
    if (!CSplashWnd::ShowSplashScreen(frame, closed)) QTimer::singleShot(0, frame, std::move(closed));
}

void ProgramDialogs::ShowFailedFiles(QWidget* owner, const FailedFiles& failures) {
    CDlgFailedFiles::ShowIfAny(failures, owner);
}

