#include "app/ApplicationDialogs.h"

#include <QTimer>
#include <QWidget>

#include "controls/ProgramTitle.h"
#include "platform/msgbox/MessageBoxHook.h"

void DefaultApplicationDialogs::RunAbout(QWidget*) {
    ShowMessageBox(GetProgramTitleText(), MB_OK | MB_ICONINFORMATION);
}

void DefaultApplicationDialogs::ShowSplash(QWidget* frame, std::function<void()> closed) {
    QTimer::singleShot(0, frame, std::move(closed));
}

void DefaultApplicationDialogs::ShowFailedFiles(QWidget*, const FailedFiles& failures) {
    if (failures.empty()) return;
    std::wstring text = L"The following files failed to load:\n";
    for (const auto& [file, reason] : failures) text += L"\n" + file + L": " + reason;
    ShowMessageBox(text, MB_OK | MB_ICONWARNING);
}
