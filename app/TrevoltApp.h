#pragma once
// The application object of the authoring program: the settings record (its base), the
// start-up steps, the run loop with its reports of unexpected errors, the shut-down, and
// the status texts of the main window. One instance, made by main after the widget
// application and the program's globals; user-interface thread only.

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramState.h"
#include "app/TrevoltData.h"
#include "app/ProgramReaderAnswers.h"
#include "moviebuilder/render/ThumbnailRebuilder.h"
#include "platform/wintypes.h"

class CMainFrame;
class CTrevoltDoc;
class TrevoltApplication;
class WindowDocumentUi;

class CTrevoltApp : public TrevoltData {
  public:
    // The exception that ends the program: a code and a text.
    class FatalError : public std::exception {
      public:
        enum Code : DWORD {
            kGeneral = 0,
            kCorruptProgram = 1,
            kCorruptRegistry = 2,
            kServiceUnavailable = 3
        };
        explicit FatalError(DWORD code, std::wstring text = {});
        DWORD GetCode() const { return code_; }
        const std::wstring& GetText() const { return text_; }
        // The text by code: 0 the stored text (or "Unknown"), 1 "The program file is
        // corrupt.", 2 "The registry is corrupt.", 3 "A Windows service is unavailable or
        // corrupt" with ": " and the stored text when there is one.
        std::wstring GetMessage() const;
        const char* what() const noexcept override { return what_.c_str(); }

      private:
        DWORD code_;
        std::wstring text_;
        std::string what_;
    };

    explicit CTrevoltApp(TrevoltApplication* application = nullptr);
    ~CTrevoltApp();
    CTrevoltApp(const CTrevoltApp&) = delete;
    CTrevoltApp& operator=(const CTrevoltApp&) = delete;

    // The start-up steps; false ends the program before the run loop (call ExitInstance).
    // arguments: the command line after the program name.
    bool InitInstance(const std::vector<std::wstring>& arguments);
    // The event loop inside the error reports. Returns ExitInstance's result when the loop
    // ends normally; after an unexpected exception one report, the settings saved, and -1.
    int Run();
    // Saves the settings (when they were loaded), removes the private font; returns 0.
    int ExitInstance();

    // Opens a show (or a template, by its extension) into the program's document; a file
    // that fails is reported in an error box and null returned, the document unchanged.
    // path: as given on the command line (a file-system path).
    CTrevoltDoc* OpenDocumentFile(const std::wstring& path);
    CTrevoltDoc* GetDocument() const { return document_.get(); }

    // --- status texts of the main window (dropped while there is none) ---
    void SetStatusText(const std::wstring& text, int pane = 0);
    void FormatStatusText(const wchar_t* format, ...);
    // "Ready" in the message pane.
    void SetStatusReady();
    // Shows the message pane's text, " - " and the text (only the text when the pane is
    // empty); PopStatusText brings the earlier text back.
    void PushStatusText(const std::wstring& text);
    void PopStatusText();

    const std::wstring& GetTitle() const { return title_; }
    const std::wstring& GetTemplatesFolder() const { return templatesFolder_; }
    const std::wstring& GetWMProfilesFolder() const { return wmProfilesFolder_; }
    const std::wstring& GetProgramFilePath() const { return programFilePath_; }
    UINT GetSlideClipboardFormat() const { return slideClipboardFormat_; }
    UINT GetObjectClipboardFormat() const { return objectClipboardFormat_; }
    int GetSetupNumber() const { return options_.setupNumber; }
    bool IsFatal() const { return fatal_; }
    bool IsSplashEnabled() const { return splashEnabled_; }
    CMainFrame* GetMainFrame() const { return mainFrame_.get(); }

    // Names of slides show their file extensions (not kept in the settings).
    bool showFileExtensions = false;

    // The settings saved now (once they were loaded at start-up, and unless they belong to
    // a newer build); true when they went where they belong.
    bool SaveSettings();

  private:
    void MakeUserFolders();
    bool MakeTempFolder();
    bool ProcessCommandLine(const std::vector<std::wstring>& arguments);
    void ReportFatalError(const FatalError& e);

    TrevoltApplication* application_;
    bool fatal_ = false;
    bool startupPromptsRun_ = false;
    bool settingsLoaded_ = false;
    bool splashEnabled_ = false;
    std::wstring title_;
    std::wstring templatesFolder_;
    std::wstring wmProfilesFolder_;
    std::vector<std::wstring> statusStack_;
    std::wstring fontPath_;
    std::wstring programFilePath_;
    UINT slideClipboardFormat_ = 0;
    UINT objectClipboardFormat_ = 0;
    ProgramOptions options_;
    // The show reader's answers: the program's questions, and new thumbnails for upgraded
    // old shows.
    ProgramReaderAnswers readerAnswers_;
    ThumbnailRebuilder thumbnailRebuilder_{readerAnswers_};
    // Declared before the document, so that it outlives it.
    std::unique_ptr<WindowDocumentUi> documentUi_;
    std::unique_ptr<CTrevoltDoc> document_;
    std::unique_ptr<CMainFrame> mainFrame_;
};

// The one application object; null before it is made and after it is gone.
CTrevoltApp* GetTrevoltApp();

// The text shown with a fatal error's own text.
extern const wchar_t* const kFatalErrorText;
