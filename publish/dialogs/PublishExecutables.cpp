/*
 * Runs three publish commands, each as a chain of dialogs in which a refusal returns before the
 * build is called. A local options record goes through its dialog and then to the publishing
 * function, together with the chosen path and a DialogPublishUi that joins the owner window and
 * the observer. The order of the steps differs between the commands, because some proposals depend
 * on earlier answers.
 */
#include "publish/dialogs/PublishExecutables.h"

#include "controls/filedialog/FileDialog.h"
#include "controls/filedialog/ProgramFileFilters.h"
#include "document/TrevoltDoc.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "publish/AutoPlayCd.h"
#include "publish/ScreenSaver.h"
#include "publish/dialogs/DialogPublishUi.h"
#include "publish/dialogs/DlgCreateScreenSaver.h"
#include "publish/dialogs/DlgSPShowOptions.h"
#include "support/PathName.h"

void RunPublishSelfPlayingShow(QWidget* owner, CTrevoltDoc& document, std::wstring& publishFolder,
                               BuildObserver& observer) {
    std::wstring path = ProposeSelfPlayingName(document);
    FileDialog save(L"Publish Self Playing Slide Show", publishFolder, owner);
    // The path goes in as the proposed name and comes back as the chosen one; the options are
    // asked for once the target is known.
    if (!save.GetSavePath(path, kSelfPlayingFileFilter, L"exe")) return;
    SelfPlayingOptions options;
    CDlgSPShowOptions dialog(options, owner);
    if (dialog.DoModal() != IDOK) return;
    DialogPublishUi ui(owner, &observer);
    PublishSelfPlayingShow(document, options, path, observer, ui);
}

void RunPublishScreenSaver(QWidget* owner, CTrevoltDoc& document, BuildObserver& observer) {
    ScreenSaverOptions options;
    // Set before the dialog is made, so that it opens with a name already proposed.
    options.name = ProposeScreenSaverName(document);
    CDlgCreateScreenSaver dialog(options, owner);
    if (dialog.DoModal() != IDOK) return;
    // Proposed after the dialog, so that the file name follows the options as the user confirmed
    // them.
    std::wstring path = ProposeScreenSaverFileName(options);
    FileDialog save(L"Publish Screen Saver", owner);
    if (!save.GetSavePath(path, kScreenSaverFileFilter, L"exe")) return;
    DialogPublishUi ui(owner, &observer);
    PublishScreenSaver(document, options, path, observer, ui);
}

void RunPublishAutoPlayCd(QWidget* owner, CTrevoltDoc& document, BuildObserver& observer) {
    std::wstring folder = PathName(document.GetPathName()).GetFolder();
    FileDialog browse(L"Select a Folder for Auto-Play CD", owner);
    if (!browse.GetFolderPath(folder)) return;
    DialogPublishUi ui(owner, &observer);
    // Runs before the options are asked for: a folder that is turned down ends the command without
    // a further dialog.
    if (!PrepareAutoPlayCdFolder(folder, ui)) return;
    SelfPlayingOptions options;
    CDlgSPShowOptions dialog(options, owner);
    if (dialog.DoModal() != IDOK) return;
    WriteAutoPlayCd(document, options, folder, observer, ui);
}
