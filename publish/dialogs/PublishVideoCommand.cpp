/*
 * Turns the user's video choice into a file. RunPublishVideoCommand gets the choice from the
 * dialog and hands it to ExportChosenVideo, which asks for the path and calls the AVI or the WMV
 * exporter. The outcome comes back as an optional result, which the command reduces to one bool.
 */
#include "publish/dialogs/PublishVideoCommand.h"

#include "controls/filedialog/FileDialog.h"
#include "controls/filedialog/ProgramFileFilters.h"
#include "document/TrevoltDoc.h"
#include "publish/video/AviExport.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "support/PathName.h"

std::optional<VideoResult> ExportChosenVideo(QWidget* owner, CTrevoltDoc& document, const VideoChoice& choice,
                                             std::wstring& videoFolder, BuildObserver& observer) {
    // Format 1 means AVI and every other value WMV; this one flag keeps the filter, the extension
    // and the exporter in step.
    const bool avi = choice.format == 1;
    PathName path(PathName(document.GetPathName()).GetTitle());
    FileDialog dialog(L"Save Video As...", videoFolder, owner);
    if (!dialog.SaveFile(path, avi ? kAviFileFilter : kWmvFileFilter, avi ? L"avi" : L"wmv"))
        return std::nullopt;
    // Both exporters write under a name of their own and leave nothing at the path on failure.
    const VideoResult result =
        avi ? ExportVideoAVI(document, choice.avi, path.GetPath(), choice.titleSafe, observer)
            : ExportVideoWMV(path.GetPath(), choice.profile, document, choice.titleSafe, observer);
    if (result == VideoResult::kComplete)
        observer.SetStatusText(0, L"Video written to " + DisplayPath(path.GetPath()));
    return result;
}

bool RunPublishVideoCommand(QWidget* owner, CTrevoltDoc& document, std::wstring& videoFolder,
                            const std::wstring& profilesFolder, BuildObserver& observer) {
    VideoChoice choice;
    if (!RunPublishVideoDialog(owner, profilesFolder, choice)) return false;
    // An empty optional never equals a value, so a cancelled save dialog gives false here just as
    // a failed or cancelled export does.
    return ExportChosenVideo(owner, document, choice, videoFolder, observer) == VideoResult::kComplete;
}
