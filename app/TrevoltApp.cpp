#include "app/TrevoltApp.h"
#include "app/WindowBuildObserver.h"

#include <cstdarg>
#include <ctime>
#include <cwctype>

#include <QApplication>

#include "Libraries/ImageFile/ExtraImageFileTypes.h"
#include "app/BuildNumber.h"
#include "app/DocumentStatus.h"
#include "app/MainFrame.h"
#include "app/templates/ShowTemplates.h"
#include "app/StatusMessages.h"
#include "app/TempFolder.h"
#include "app/TrevoltApplication.h"
#include "app/WindowDocumentUi.h"
#include "app/view/TrevoltView.h"
#include "audio/AudioFile.h"
#include "content/PictureInfoCache.h"
#include "content/TextureLibrary.h"
#include "controls/MainWindow.h"
#include "controls/ProgramTitle.h"
#include "controls/Profile.h"
#include "controls/StringTable.h"
#include "controls/VerboseErrorBox.h"
#include "controls/buttons/XPButtons.h"
#include "controls/playpanel/FlashPlayerCheck.h"
#include "controls/WindowMessages.h"
#include "document/EditChoices.h"
#include "document/TrevoltDoc.h"
#include "platform/archive/CArchive.h"
#include "resources/PrivateFonts.h"
#include "support/AppPaths.h"
#include "support/gui/Clipboard.h"
#include "support/Format.h"
#include "support/MessageBoxes.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

const wchar_t* const kFatalErrorText =
    L"A serious error has occurred and the program cannot recover.\n\n"
    L"This may be a problem with your computer or the installation may be corrupted.\n"
    L"Please try to run the program again - if the problem persists you will have to re-install the "
    L"software\n";

namespace {

CTrevoltApp* theApp = nullptr;

constexpr const wchar_t* kCompany = L"Quorvane";

// The class library's plain message box: OK with the exclamation icon.
void AppMessageBox(const std::wstring& text) {
    ShowMessageBox(text, MB_OK | MB_ICONWARNING);
}

std::wstring WithBackslash(const std::wstring& folder) {
    return !folder.empty() && folder.back() == L'\\' ? folder : folder + L"\\";
}

// Makes the folder (path ending in a backslash) with its parents; true when it exists after.
bool EnsureFolder(const std::wstring& folder) {
    PathName path(WithBackslash(folder));
    if (path.Exists()) return true;
    path.CreateFolder(true);
    return path.Exists();
}

CProgressStatusBar* FindStatusBar() {
    QWidget* window = GetMainWindow();
    return window ? window->findChild<CProgressStatusBar*>() : nullptr;
}

}  // namespace

CTrevoltApp* GetTrevoltApp() {
    return theApp;
}

CTrevoltApp::FatalError::FatalError(DWORD code, std::wstring text)
    : code_(code), text_(std::move(text)), what_(WideToUtf8(GetMessage())) {}

std::wstring CTrevoltApp::FatalError::GetMessage() const {
    switch (code_) {
        case kCorruptProgram:
            return L"The program file is corrupt.";
        case kCorruptRegistry:
            return L"The registry is corrupt.";
        case kServiceUnavailable:
            return text_.empty() ? L"A Windows service is unavailable or corrupt"
                                 : L"A Windows service is unavailable or corrupt: " + text_;
        default:
            return text_.empty() ? L"Unknown" : text_;
    }
}

CTrevoltApp::CTrevoltApp(TrevoltApplication* application)
    : application_(application),
      startupTime_(std::int64_t(std::time(nullptr))),
      dialogs_(std::make_unique<DefaultApplicationDialogs>()),
      documentUi_(std::make_unique<WindowDocumentUi>(*this)),
      readerAnswers_(*documentUi_),
      document_(std::make_unique<CTrevoltDoc>()) {
    theApp = this;
    document_->SetReaderQuestions(&thumbnailRebuilder_);
    document_->SetUi(documentUi_.get());
}

CTrevoltApp::~CTrevoltApp() {
    documentStatus_.reset();
    if (mainFrame_ && GetMainWindow() == mainFrame_.get()) SetMainWindow(nullptr);
    mainFrame_.reset();
    document_.reset();
    PictureInfoCache::Clear();
    if (theApp == this) theApp = nullptr;
}

void CTrevoltApp::ReportFatalError(const FatalError& e) {
    fatal_ = true;
    AppMessageBox(FormatString(L"%s\nThe error is: %s\n", kFatalErrorText, e.GetMessage().c_str()));
}

void CTrevoltApp::MakeUserFolders() {
    const std::wstring base = WithBackslash(AppDataFolder) + kCompany + L"\\";
    const std::wstring programFolder = base + title_;
    templatesFolder_ = programFolder + L"\\Templates";
    wmProfilesFolder_ = programFolder + L"\\WMProfiles";
    InitTextureLibrary(base + L"Textures\\");

    if (!EnsureFolder(templatesFolder_)) templatesFolder_ = DocumentsFolder;
    const std::wstring general = WithBackslash(templatesFolder_) + L"General\\";
    EnsureFolder(general);
    // Rewritten at every start, so the empty show is always the program's own.
    WriteEmptyShowTemplate(general + kEmptyShowTemplateName);
}

bool CTrevoltApp::MakeTempFolder() {
    const std::wstring folder = PrepareTempFolder(TempFolder, PathName(programFilePath_).GetFolder());
    if (folder.empty()) {
        AppMessageBox(L"Unable to create temporary folder");
        return false;
    }
    SetTempFolder(folder);
    return true;
}

namespace {

// "-nologo", or "/nologo" as the shell writes flags; a word after '/' with no further '/'
// or '.' in it, so that a path from the root is a file.
bool IsFlag(const std::wstring& argument) {
    if (argument.size() < 2) return false;
    if (argument[0] == L'-') return true;
    return argument[0] == L'/' && argument.find_first_of(L"/.", 1) == std::wstring::npos;
}

}  // namespace

std::wstring CTrevoltApp::ParseCommandLine(const std::vector<std::wstring>& arguments) {
    std::wstring file;
    bool noLogo = false;
    for (const std::wstring& argument : arguments) {
        if (IsFlag(argument)) {
            std::wstring flag = argument.substr(1);
            for (wchar_t& c : flag) c = wchar_t(std::towlower(wint_t(c)));
            if (flag == L"nologo") noLogo = true;
            continue;
        }
        if (file.empty()) file = argument;
    }
    // The splash window, and with it the start-up prompts, belong to a plain start only.
    splashEnabled_ = file.empty() && !noLogo;
    return file;
}

bool CTrevoltApp::ProcessCommandLine(const std::wstring& file) {
    if (!file.empty()) return OpenDocumentFile(file) != nullptr;
    NewDocument();
    return true;
}

CTrevoltDoc* CTrevoltApp::OpenDocumentFile(const std::wstring& path) {
    return OpenShow(FromNativePath(NativePath(path))) ? document_.get() : nullptr;
}

bool CTrevoltApp::OpenShow(const std::wstring& programPath) {
    // The window carries the show's title while it opens (the questions about its files come
    // in it); a show that does not open gives back the title of what is open.
    if (mainFrame_) mainFrame_->SetDocumentTitle(PathName(programPath).GetTitle());
    const bool opened = document_->OnOpenDocument(programPath);
    if (opened) {
        // Opened again, it still goes to the top of the recent files.
        notedPath_.clear();
        document_->previewActualSize = previewActualSize;
    }
    AfterCommand();
    return opened;
}

void CTrevoltApp::NewDocument() {
    document_->OnNewDocument();
    document_->SetTitle({});
    document_->previewActualSize = previewActualSize;
    AfterCommand();
}

void CTrevoltApp::SetApplicationDialogs(std::unique_ptr<ApplicationDialogs> dialogs) {
    if (dialogs) dialogs_ = std::move(dialogs);
}

CMainFrame& CTrevoltApp::CreateMainFrame(bool windowsMediaAvailable) {
    documentStatus_.reset();
    mainFrame_ = std::make_unique<CMainFrame>(*this, title_.empty() ? LoadResourceString(IDS_PROGRAM_TITLE) : title_,
                                              windowsMediaAvailable);
    mainFrame_->SetSetupNumber(options_.setupNumber);
    mainFrame_->SetCloseQuery([this] { return document_->SaveModified(); });
    // The one document stays for the program's run: New and Open refill it, and the view
    // follows it as its observer.
    auto* view = new CTrevoltView(*document_);
    QObject::connect(view, &CTrevoltView::thumbnailSizeChanged, view,
                     [this](int pixels) { thumbnailSize = DWORD(pixels); });
    view->SetThumbnailSize(int(thumbnailSize));
    // A dropped show replaces this one as File > Open would.
    view->SetShowOpener([this](const std::wstring& path) { return !document_->SaveModified() || OpenShow(path); });
    view->SetDropRefusal([] { return WindowBuildObserver::AnyRunning(); });
    mainFrame_->SetSlideView(view);
    RegisterCommands();
    mainFrame_->SetRecentFiles(recentFiles_.Entries());
    AfterCommand();
    // After the view, the first of the document's observers, and once the caption has a
    // place for the unsaved mark.
    documentStatus_ = std::make_unique<DocumentStatus>(*document_, *mainFrame_);
    return *mainFrame_;
}

bool CTrevoltApp::InitInstance(const std::vector<std::wstring>& arguments) {
    // Readers the registry does not hold from its own start-up.
    RegisterExtraImageFileTypes();

    title_ = LoadResourceString(IDS_PROGRAM_TITLE);
    SetProgramTitleText(title_ + L" Build " + std::to_wstring(GetProgramBuild()));
    QGuiApplication::setApplicationDisplayName(QString::fromStdWString(title_));

    try {
        MakeUserFolders();
        programFilePath_ = ProgramFilePath;
        if (!MakeTempFolder()) return false;

        slideClipboardFormat_ = RegisterClipboardFormat(L"Trevolt Slide");
        objectClipboardFormat_ = RegisterClipboardFormat(L"Trevolt TAG Object");
        LoadSettings();

        // The built-in player passes; a query that answers less asks the user.
        if (!CheckFlashPlayer()) return false;

        const std::wstring file = ParseCommandLine(arguments);
        LoadToolbarImageLists();
        CreateMainFrame(IsWindowsMediaAvailable());
        SetMainWindow(mainFrame_.get());

        try {
            fontPath_ = resources::InstallResourceFont();
        } catch (const std::exception&) {
            // The program runs without its symbol font.
        }

        // The window comes first: opening a show may ask about files that moved and search
        // for them, with the search's status, busy bar and Escape in the window.
        mainFrame_->show();
        if (!ProcessCommandLine(file)) return false;
        // An opened show keeps its slide count and length in the message pane.
        if (file.empty()) SetStatusReady();
        if (splashEnabled_) GetApplicationDialogs().ShowSplash(mainFrame_.get(), [this] { RunStartupPrompts(); });
    } catch (const FatalError& e) {
        ReportFatalError(e);
    }
    return true;
}

int CTrevoltApp::Run() {
    static const char* const kWhere = "CTrevoltApp::Run";
    try {
        // After a fatal error during start-up there may be no window to run for.
        const int code = GetMainWindow() && application_ ? application_->Exec() : 0;
        const int exitCode = ExitInstance();
        return code != 0 ? code : exitCode;
    } catch (const FatalError& e) {
        ReportFatalError(e);
    } catch (const char* text) {
        AppMessageBox(L"An unexpected error occurred\n" + ToWide(text ? text : ""));
    } catch (const CArchiveException& e) {
        AppMessageBox(L"An unexpected mfc error occurred\n" + ExceptionMessage(e).substr(0, 1024));
    } catch (const CFileException& e) {
        AppMessageBox(L"An unexpected mfc error occurred\n" + ExceptionMessage(e).substr(0, 1024));
    } catch (const AudioFile::Error& e) {
        AppMessageBox(L"An unexpected audio error occurred\n" + e.GetMessage());
    } catch (const verbose_exception& e) {
        ShowVerboseError(L"An unexpected error occurred.", e, VEX_WHERE(kWhere));
    } catch (const std::exception& e) {
        AppMessageBox(L"An unexpected error occurred\n" + ExceptionMessage(e));
    } catch (...) {
        AppMessageBox(L"An unexpected error occurred.");
    }
    fatal_ = true;
    // The settings are a consistent record in memory: keep them although the run failed.
    SaveSettings();
    return -1;
}

void CTrevoltApp::LoadSettings() {
    if (title_.empty()) title_ = LoadResourceString(IDS_PROGRAM_TITLE);
    SetRegistryKey(kCompany, title_);
    options_ = LoadProgramOptions(*this, GetProgramBuild());
    settingsLoaded_ = true;
    recentFiles_.ReadList();
    SetThumbnailsShowObjects(showObjectsInThumbnails);
}

bool CTrevoltApp::SaveSettings() {
    if (!settingsLoaded_) return false;
    recentFiles_.WriteList();
    if (options_.stateRefused) return false;
    showObjectsInThumbnails = ThumbnailsShowObjects();
    const SaveOutcome outcome =
        SaveProgramState(*this, GetProgramBuild(), ProgramSettingsFolder(kCompany, title_));
    return outcome == SaveOutcome::kSaved;
}

int CTrevoltApp::ExitInstance() {
    SaveSettings();
    settingsLoaded_ = false;  // saved once
    if (!fontPath_.empty()) resources::UninstallResourceFont(fontPath_);
    fontPath_.clear();
    return 0;
}

void CTrevoltApp::SetStatusText(const std::wstring& text, int pane) {
    SendWindowMessage(GetMainWindow(), StatusTextMessage(), WPARAM(pane), 0, text);
}

void CTrevoltApp::FormatStatusText(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::wstring text = FormatStringV(format ? format : L"", args);
    va_end(args);
    SetStatusText(text, kMessagePane);
}

void CTrevoltApp::SetStatusReady() {
    SetStatusText(LoadResourceString(AFX_IDS_IDLEMESSAGE), kMessagePane);
}

void CTrevoltApp::PushStatusText(const std::wstring& text) {
    CProgressStatusBar* bar = FindStatusBar();
    const std::wstring current = bar ? bar->GetPaneText(kMessagePane) : std::wstring();
    statusStack_.push_back(current);
    SetStatusText(current.empty() ? text : current + L" - " + text, kMessagePane);
}

void CTrevoltApp::PopStatusText() {
    if (statusStack_.empty()) return;
    SetStatusText(statusStack_.back(), kMessagePane);
    statusStack_.pop_back();
}
