/*
 * Carries out the shell's requests for dialogs by building the sheet or calling the command from
 * dialogs/ and publish/ that does the work. Values the program remembers between runs of a dialog,
 * such as a page, a size or a folder, come in by reference and are written back here or by the
 * command called. PlugInEditorRunners stands apart: it hands the fill buttons the function that
 * opens their sheet, and must run before one of them needs it.
 */
#include "program/EditorDialogs.h"

#include <algorithm>

#include <QRect>

#include "app/TrevoltData.h"
#include "app/WindowBuildObserver.h"
#include "dialogs/fill/DlgFillEffects.h"
#include "dialogs/fill/FillEffectsLink.h"
#include "dialogs/show/DlgShowProperties.h"
#include "dialogs/slide/DlgSlideProperties.h"
#include "dialogs/transitions/DlgTransOptions.h"
#include "dialogs/transitions/TransitionPageChoice.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "publish/dialogs/DlgInstallWM.h"
#include "publish/dialogs/PublishVideoCommand.h"
#include "publish/dialogs/DlgPreviewShow.h"
#include "publish/dialogs/PublishExecutables.h"
#include "publish/dialogs/DialogPublishUi.h"
#include "publish/dialogs/PublishWebPageCommand.h"

bool EditorDialogs::HasTransitionOptions(const SlideTransition& transition) const {
    return TransitionHasOptions(transition);
}

bool EditorDialogs::RunTransitionOptions(QWidget* owner, SlideTransition& working, std::optional<QPoint> at) {
    return RunTransitionOptionsDialog(owner, working, at);
}

// True only when the sheet ends with OK, so a caller can tell a Cancel from an accepted edit.
bool EditorDialogs::RunShowProperties(QWidget* owner, CTrevoltDoc& document, ShowProperties& working, int page,
                                      bool showTips) {
    CDlgShowProperties sheet(document, working, page, owner, showTips);
    return sheet.DoModal() == IDOK;
}

void EditorDialogs::RunPreviewShow(QWidget* owner, CTrevoltDoc& document, DWORD& clientWidth, DWORD& clientHeight,
                                   DWORD fullScreenMonitor) {
    // Declared before the dialog, which is given a reference to it, so it is destroyed after the
    // dialog.
    WindowBuildObserver observer;
    CDlgPreviewShow dialog(document, observer, owner);
    dialog.savedClientSize = QSize(int(clientWidth), int(clientHeight));
    dialog.fullScreenMonitor = int(fullScreenMonitor);
    dialog.DoModal();
    // The size is written back however the dialog ended. A negative side, as in an unset QSize of
    // -1 x -1, becomes 0; cast directly to DWORD it would be 4294967295.
    clientWidth = DWORD(std::max(dialog.savedClientSize.width(), 0));
    clientHeight = DWORD(std::max(dialog.savedClientSize.height(), 0));
}

void EditorDialogs::RunSlideProperties(QWidget* owner, CTrevoltDoc& document, int slideIndex, DWORD& page,
                                       bool showTips) {
    CDlgSlideProperties sheet(document, slideIndex, owner, int(page), showTips);
    // Apply runs only after OK, but the page and the rectangle below are kept after a Cancel as
    // well.
    if (sheet.DoModal() == IDOK) sheet.Apply();
    page = DWORD(sheet.RememberedPage());
    const QRect placed = sheet.frameGeometry();
    // QRect's right() and bottom() are the last pixel inside, while RECT's are one past it: a
    // sheet at left 100 and 300 wide has right() 399 and is stored as 400.
    theSlideSheetRect = RECT{placed.left(), placed.top(), placed.right() + 1, placed.bottom() + 1};
}

bool EditorDialogs::RunPublishVideo(QWidget* owner, CTrevoltDoc& document, std::wstring& videoFolder,
                                    const std::wstring& profilesFolder, BuildObserver& observer) {
    return RunPublishVideoCommand(owner, document, videoFolder, profilesFolder, observer);
}

void EditorDialogs::RunInstallWindowsMedia(QWidget* owner) { CDlgInstallWM(owner).exec(); }
void EditorDialogs::PublishSelfPlayingShow(QWidget* owner, CTrevoltDoc& document, std::wstring& publishFolder,
                                           BuildObserver& observer) {
    RunPublishSelfPlayingShow(owner, document, publishFolder, observer);
}

void EditorDialogs::PublishScreenSaver(QWidget* owner, CTrevoltDoc& document, BuildObserver& observer) {
    RunPublishScreenSaver(owner, document, observer);
}

void EditorDialogs::PublishAutoPlayCd(QWidget* owner, CTrevoltDoc& document, BuildObserver& observer) {
    RunPublishAutoPlayCd(owner, document, observer);
}

void PlugInEditorRunners() { SetFillEffectsRunner(RunFillEffectsSheet); }

bool EditorDialogs::PublishWebPage(QWidget* owner, CTrevoltDoc& document, WebsiteList& sites, bool& skipWizard,
                                   BuildObserver& build) {
    // The user interface and the command share the caller's observer. The report stays local, so
    // the caller learns only whether publishing succeeded.
    DialogPublishUi ui(owner, &build);
    PublishReport report;
    return RunPublishWebPage(document, {owner, &sites, &skipWizard, &build, &ui, {}}, report);
}
