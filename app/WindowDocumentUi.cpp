#include "app/WindowDocumentUi.h"

#include <atomic>
#include <exception>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QWindow>

#include "app/MainFrame.h"
#include "app/ProgressStatusBar.h"
#include "app/TrevoltApp.h"
#include "app/TrevoltProgressBar.h"
#include "app/templates/TemplateDialogs.h"
#include "app/widgets/DlgReplaceFile.h"
#include "app/widgets/PictureFilter.h"
#include "controls/MainWindow.h"
#include "controls/filedialog/FileDialog.h"
#include "document/TrevoltDoc.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"

namespace {

// Names typed into the dialog need not match its filter: files of a type the program
// cannot read are refused with the types it can.
std::vector<std::wstring> RefuseUnreadableTypes(std::vector<std::wstring> paths, DocumentUi& ui) {
    std::wstring refused;
    std::erase_if(paths, [&refused](const std::wstring& path) {
        if (IsPictureFile(path)) return false;
        refused += L"\n" + PathName(path).GetFileName();
        return true;
    });
    if (refused.empty()) return paths;
    std::wstring types;
    for (const std::wstring& extension : PictureFileExtensions())
        types += (types.empty() ? L"" : L", ") + extension;
    ui.ShowMessage(L"These files are not of a picture type this program can read:" + refused +
                   L"\n\nIt reads pictures of the types " + types + L".");
    return paths;
}

}  // namespace

namespace {

// The input of the program while a folder search walks: Escape asks the search to stop,
// other keys and clicks are dropped and closing is refused, as while any long operation
// runs. While the replace prompt is up its own input passes (its Escape is its Cancel);
// modality keeps the other windows from it.
class FolderSearchInput : public QObject {
  public:
    std::atomic_bool escape{false};
    QWidget* prompt = nullptr;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        // The application is quitting: the search stops at the next folder.
        if (event->type() == QEvent::Quit) escape = true;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            !InPrompt(receiver)) {
            escape = true;
            return true;
        }
        if (prompt) return false;
        return DropBusyInput(event);
    }

  private:
    bool InPrompt(QObject* receiver) const {
        if (!prompt) return false;
        if (auto* window = qobject_cast<QWindow*>(receiver)) return window == prompt->windowHandle();
        auto* widget = qobject_cast<QWidget*>(receiver);
        return widget && (widget == prompt || prompt->isAncestorOf(widget));
    }
};

}  // namespace

// The folder search on its worker, while RunFolderSearch keeps the window's events going.
struct WindowDocumentUi::FolderSearchRun {
    std::thread::id windowThread = std::this_thread::get_id();
    FolderSearchInput input;
};

WindowDocumentUi::WindowDocumentUi(CTrevoltApp& app) : app_(app) {}

WindowDocumentUi::~WindowDocumentUi() = default;

bool WindowDocumentUi::OnSearchWorker() const {
    return search_ && std::this_thread::get_id() != search_->windowThread;
}

void WindowDocumentUi::RunFolderSearch(const std::function<void()>& search) {
    // "Searching: <folder>" lasts as long as the search: the text before it comes back.
    CMainFrame* frame = app_.GetMainFrame();
    const std::wstring before = frame ? frame->GetStatusBar()->GetPaneText(kMessagePane) : std::wstring();
    FolderSearchRun run;
    search_ = &run;
    QCoreApplication::instance()->installEventFilter(&run.input);
    std::exception_ptr failure;
    {
        TrevoltProgressBar busy(0);
        std::atomic_bool finished{false};
        std::thread worker([&] {
            try {
                search();
            } catch (...) {
                failure = std::current_exception();
            }
            finished = true;
            // Wakes the window's thread if it waits for events.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        });
        // The worker may be waiting for an answer: events are handled until it is done,
        // also once the application was asked to quit (when event loops no longer run).
        while (!finished) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        worker.join();
        // The worker's last texts may still be queued: shown now, not over what follows.
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    }
    app_.SetStatusText(before);
    QCoreApplication::instance()->removeEventFilter(&run.input);
    search_ = nullptr;
    if (failure) std::rethrow_exception(failure);
}

DocumentUi::Answer WindowDocumentUi::AskReplaceFile(const std::wstring& missingPath,
                                                    const std::wstring& candidatePath) {
    if (!OnSearchWorker()) return AskReplaceFileHere(missingPath, candidatePath);
    Answer answer = Answer::kCancel;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { answer = AskReplaceFileHere(missingPath, candidatePath); },
        Qt::BlockingQueuedConnection);
    return answer;
}

DocumentUi::Answer WindowDocumentUi::AskReplaceFileHere(const std::wstring& missingPath,
                                                        const std::wstring& candidatePath) {
    CDlgReplaceFile dialog(GetMainWindow());
    dialog.missingFile = missingPath;
    dialog.foundFile = candidatePath;
    if (search_) search_->input.prompt = &dialog;
    const int result = dialog.DoModal();
    if (search_) search_->input.prompt = nullptr;
    switch (result) {
        case IDYES:
            return Answer::kYes;
        case IDNO:
            return Answer::kNo;
        case CDlgReplaceFile::kYesToAllId:
            return Answer::kYesToAll;
        default:
            return Answer::kCancel;
    }
}

std::wstring WindowDocumentUi::ChooseFolder(const std::wstring& title) {
    FileDialog dialog(title, app_.pictureFolder);
    std::wstring path = app_.pictureFolder;
    return dialog.GetFolderPath(path, false) ? path : std::wstring();
}

std::vector<std::wstring> WindowDocumentUi::ChoosePictures(const std::wstring& title, bool multiple) {
    FileDialog dialog(title, app_.pictureDialogState, app_.pictureFolder);
    const std::wstring filter = PictureFilterPairs();
    std::vector<std::wstring> paths;
    if (multiple) {
        if (!dialog.GetOpenPaths(paths, filter.c_str())) paths.clear();
    } else {
        std::wstring path;
        if (dialog.GetOpenPath(path, filter.c_str())) paths.push_back(path);
    }
    return RefuseUnreadableTypes(std::move(paths), *this);
}

std::wstring WindowDocumentUi::ChooseSavePath(const std::wstring& title, const std::wstring& suggested,
                                              const std::wstring& filter, const std::wstring& defaultExtension) {
    FileDialog dialog(title, app_.showFolder);
    std::wstring path = suggested;
    const std::wstring extension = defaultExtension.size() > 0 && defaultExtension[0] == L'.'
                                       ? defaultExtension.substr(1)
                                       : defaultExtension;
    if (!dialog.GetSavePath(path, filter.empty() ? nullptr : filter.c_str(), extension.c_str())) return {};
    return path;
}

bool WindowDocumentUi::ChooseTemplateSave(TemplateSave& dialog) {
    return RunSaveAsTemplate(GetMainWindow(), app_.GetTemplatesFolder(), dialog);
}

bool WindowDocumentUi::RunShowProperties(CTrevoltDoc& document, ShowProperties& working, int page) {
    return app_.GetApplicationDialogs().RunShowProperties(GetMainWindow(), document, working, page,
                                                          app_.showDialogTips);
}

void WindowDocumentUi::SetStatusText(const std::wstring& text) {
    if (!OnSearchWorker()) {
        app_.SetStatusText(text);
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this, text] { app_.SetStatusText(text); }, Qt::QueuedConnection);
}

void WindowDocumentUi::SetStatusReady() { app_.SetStatusReady(); }

void WindowDocumentUi::BeginProgress(int steps) {
    progress_.reset();
    progress_ = std::make_unique<TrevoltProgressBar>(steps);
}

bool WindowDocumentUi::StepProgress() {
    if (!progress_) return true;
    try {
        progress_->Step();
        return true;
    } catch (const TrevoltProgressBar::Cancel&) {
        return false;
    }
}

void WindowDocumentUi::EndProgress() { progress_.reset(); }

bool WindowDocumentUi::CancelRequested() {
    if (OnSearchWorker()) return search_->input.escape.exchange(false);
    return EscapePressedSinceLastLook();
}

void WindowDocumentUi::ShowFailedFiles(const std::vector<std::pair<std::wstring, std::wstring>>& failures) {
    if (!failures.empty()) app_.GetApplicationDialogs().ShowFailedFiles(GetMainWindow(), failures);
}

void WindowDocumentUi::RunCommand(int commandId) {
    if (CMainFrame* frame = app_.GetMainFrame()) frame->RunCommand(commandId);
}
