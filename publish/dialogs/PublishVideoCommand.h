#pragma once
// The Video command of the editor: the publish video dialog, the save dialog "Save Video
// As..." over the program's video folder, then the export with its progress on the
// observer. A failed or cancelled export leaves nothing under the chosen name.

#include <optional>
#include <string>

#include "publish/dialogs/DlgPublishVideo.h"
#include "publish/video/VideoExport.h"

class BuildObserver;
class CTrevoltDoc;
class QWidget;

// After the dialog: asks for the file (the document's title proposed, the format's filter
// and extension) and exports. Nothing when the save dialog was cancelled.
std::optional<VideoResult> ExportChosenVideo(QWidget* owner, CTrevoltDoc& document, const VideoChoice& choice,
                                             std::wstring& videoFolder, BuildObserver& observer);

// The whole command; true when a video was written.
bool RunPublishVideoCommand(QWidget* owner, CTrevoltDoc& document, std::wstring& videoFolder,
                            const std::wstring& profilesFolder, BuildObserver& observer);
