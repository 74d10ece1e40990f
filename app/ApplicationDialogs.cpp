#include "app/ApplicationDialogs.h"

#include <QDateTime>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include "app/TrevoltData.h"
#include "controls/ProgramTitle.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"

void DefaultApplicationDialogs::RunAbout(QWidget*) {
    ShowMessageBox(GetProgramTitleText(), MB_OK | MB_ICONINFORMATION);
}

void DefaultApplicationDialogs::ShowSplash(QWidget* frame, std::function<void()> closed) {
    // The frame is the timer's context: if it is destroyed first, the callback does not run on a
    // dead window.
    QTimer::singleShot(0, frame, std::move(closed));
}

void DefaultApplicationDialogs::ShowFailedFiles(QWidget*, const FailedFiles& failures) {
    if (failures.empty()) return;
    std::wstring text = L"The following files failed to load:\n";
    for (const auto& [file, reason] : failures) text += L"\n" + DisplayPath(file) + L": " + reason;
    ShowMessageBox(text, MB_OK | MB_ICONWARNING);
}

OptionValues ReadOptionValues(const TrevoltData& settings) {
    OptionValues values;
    values.showDialogTips = settings.showDialogTips;
    values.showStartDialog = settings.showStartDialog;
    values.updateKind = settings.updateCheck.kind;
    values.lastCheckDate = ShortDate(settings.updateCheck.lastCheck);
    values.previewActualSize = settings.previewActualSize;
    values.fullScreenMonitor = settings.fullScreenMonitor;
    return values;
}

void StoreOptionValues(const OptionValues& values, TrevoltData& settings) {
    settings.showDialogTips = values.showDialogTips;
    settings.showStartDialog = values.showStartDialog;
    // The check date is not stored back, since it is only a display text made from lastCheck.
    settings.updateCheck.kind = values.updateKind;
    settings.previewActualSize = values.previewActualSize;
    settings.fullScreenMonitor = values.fullScreenMonitor;
}

std::wstring ShortDate(std::int64_t secondsSince1970) {
    // The seconds are converted to local time, so near midnight the date can differ from the UTC
    // one.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(secondsSince1970);
    if (!when.isValid()) return {};
    return QLocale().toString(when.date(), QLocale::ShortFormat).toStdWString();
}
