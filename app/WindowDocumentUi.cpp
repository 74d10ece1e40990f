#include "app/WindowDocumentUi.h"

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

WindowDocumentUi::WindowDocumentUi(CTrevoltApp& app) : app_(app) {}

WindowDocumentUi::~WindowDocumentUi() = default;

DocumentUi::Answer WindowDocumentUi::AskReplaceFile(const std::wstring& missingPath,
                                                    const std::wstring& candidatePath) {
    CDlgReplaceFile dialog(GetMainWindow());
    dialog.missingFile = missingPath;
    dialog.foundFile = candidatePath;
    switch (dialog.DoModal()) {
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

void WindowDocumentUi::SetStatusText(const std::wstring& text) { app_.SetStatusText(text); }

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

bool WindowDocumentUi::CancelRequested() { return EscapePressedSinceLastLook(); }

void WindowDocumentUi::ShowFailedFiles(const std::vector<std::pair<std::wstring, std::wstring>>& failures) {
    if (!failures.empty()) app_.GetApplicationDialogs().ShowFailedFiles(GetMainWindow(), failures);
}

void WindowDocumentUi::RunCommand(int commandId) {
    if (CMainFrame* frame = app_.GetMainFrame()) frame->RunCommand(commandId);
}
