// The publishing commands the application runs itself: the show's movie as a Flash file and
// the preview window.

#include <QApplication>

#include "app/MainFrame.h"
#include "app/StatusMessages.h"
#include "app/TrevoltApp.h"
#include "app/WindowBuildObserver.h"
#include "controls/filedialog/FileDialog.h"
#include "controls/filedialog/ProgramFileFilters.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/CreateShow.h"
#include "support/PathName.h"

namespace {

// The build in the main window, keeping the last message it showed: once the movie is
// written, the builder's size report.
class SizeReportObserver : public WindowBuildObserver {
  public:
    void SetStatusText(int pane, const std::wstring& text) override {
        if (pane == kMessagePane) sizeReport = text;
        WindowBuildObserver::SetStatusText(pane, text);
    }
    std::wstring sizeReport;
};

}  // namespace

void CTrevoltApp::OnPublishFlashFile() {
    // The show's title is proposed: empty for a show never saved.
    PathName path(PathName(document_->GetPathName()).GetTitle());
    FileDialog dialog(L"Publish Slide Show", publishFolder, mainFrame_.get());
    if (!dialog.SaveFile(path, kFlashFileFilter, L"swf")) return;
    // The builder writes under a temporary name and renames it into place, so a cancelled
    // or failed build leaves nothing under the chosen name.
    SizeReportObserver observer;
    std::wstring failure;
    if (CreateFlashMovie(*document_, path, kPublishFile, observer, &failure) != 0) {
        SetStatusText(L"Flash file written to " + DisplayPath(path) +
                      (observer.sizeReport.empty() ? std::wstring() : L" - " + observer.sizeReport));
        QApplication::beep();
    } else {
        // A build that failed (a full disk) was not cancelled: the status bar keeps why.
        SetStatusText(FlashFileNotWrittenText(failure));
    }
}

void CTrevoltApp::OnPreviewShow() {
    dialogs_->RunPreviewShow(mainFrame_.get(), *document_, previewWidth, previewHeight, fullScreenMonitor);
}
