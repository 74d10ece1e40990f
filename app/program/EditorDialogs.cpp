/*
 * Connects the shell's dialog requests to the sheets and commands of dialogs/ and publish/, mostly
 * by handing the caller's objects straight through. Edited settings travel in reference
 * parameters, and a bool result reports the outcome. RunSlideProperties differs: it applies the
 * edits itself and returns nothing.
 */
#include "app/program/EditorDialogs.h"

#include <QRect>

#include "app/TrevoltData.h"
#include "dialogs/fill/DlgFillEffects.h"
#include "dialogs/fill/FillEffectsLink.h"
#include "dialogs/show/DlgShowProperties.h"
#include "dialogs/slide/DlgSlideProperties.h"
#include "dialogs/transitions/DlgTransOptions.h"
#include "dialogs/transitions/TransitionPageChoice.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "publish/dialogs/DialogPublishUi.h"
#include "publish/dialogs/PublishWebPageCommand.h"

bool EditorDialogs::HasTransitionOptions(const SlideTransition& transition) const {
    return TransitionHasOptions(transition);
}

bool EditorDialogs::RunTransitionOptions(QWidget* owner, SlideTransition& working, std::optional<QPoint> at) {
    return RunTransitionOptionsDialog(owner, working, at);
}

bool EditorDialogs::RunShowProperties(QWidget* owner, CTrevoltDoc& document, ShowProperties& working, int page,
                                      bool showTips) {
    CDlgShowProperties sheet(document, working, page, owner, showTips);
    return sheet.DoModal() == IDOK;
}

void EditorDialogs::RunSlideProperties(QWidget* owner, CTrevoltDoc& document, int slideIndex, DWORD& page,
                                       bool showTips) {
    CDlgSlideProperties sheet(document, slideIndex, owner, int(page), showTips);
    // Only OK applies the edits. The page and the position below are recorded after a cancel as
    // well, and are read while the sheet still exists.
    if (sheet.DoModal() == IDOK) sheet.Apply();
    page = DWORD(sheet.RememberedPage());
    const QRect placed = sheet.frameGeometry();
    // QRect::right() and bottom() are inclusive, while a RECT ends one past the last pixel: a
    // frame at 100 with width 400 has right() 499 and is stored as 500.
    theSlideSheetRect = RECT{placed.left(), placed.top(), placed.right() + 1, placed.bottom() + 1};
}

void PlugInEditorRunners() { SetFillEffectsRunner(RunFillEffectsSheet); }

bool EditorDialogs::PublishWebPage(QWidget* owner, CTrevoltDoc& document, WebsiteList& sites, bool& skipWizard,
                                   BuildObserver& build) {
    DialogPublishUi ui(owner);
    PublishReport report;
    return RunPublishWebPage(document, {owner, &sites, &skipWizard, &build, &ui, {}}, report);
}
