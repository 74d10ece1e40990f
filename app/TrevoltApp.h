#pragma once
// The application object of the authoring program: the settings record (its base), the
// start-up steps, the run loop with its reports of unexpected errors, the shut-down, and
// the status texts of the main window. One instance, made by main after the widget
// application and the program's globals; user-interface thread only.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationDialogs.h"
#include "app/ProgramState.h"
#include "app/RecentFileList.h"
#include "app/TrevoltData.h"
#include "app/ProgramReaderAnswers.h"
#include "moviebuilder/render/ThumbnailRebuilder.h"
#include "platform/wintypes.h"

class CMainFrame;
class CTrevoltDoc;
class DocumentStatus;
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
    // path: as given on the command line (a file-system path). The show's title goes into
    // the caption and its path to the top of the recent files.
    CTrevoltDoc* OpenDocumentFile(const std::wstring& path);
    CTrevoltDoc* GetDocument() const { return document_.get(); }

    // --- commands (the main window's command table runs them) ---
    // New: a new show after the save question; then, once the start-up prompts have run,
    // the start-up dialog flow.
    void OnFileNew();
    // Open: "Open Slide Show" in the show folder; a file that cannot be opened leaves the
    // open show as it was.
    void OnFileOpen();
    // Opens recent file index (from 0); one that cannot be opened leaves the list.
    void OpenRecentFile(int index);
    // The Options dialog over the settings it edits.
    void OnOptions();
    // The show's timing and random transitions through their dialogs.
    void OnChangeSlideTimings();
    void OnRandomizeTransitions();
    // "Transition Options" (the menu item and the slide bar's button) for the selected
    // slides of the starting slide's kind (one undo record).
    void OnTransitionOptions();
    // The slide sheet on a slide (-1: the master slide); the views show what it changed,
    // whichever button closed it.
    void OnSlideProperties(int slideIndex);
    // Publish > Flash File: the movie under a name chosen over the publish folder; a beep
    // when it is written, "SWF file creation cancelled" in the status bar when not.
    void OnPublishFlashFile();
    // View > Preview Show: the preview window, its client size kept in the settings.
    void OnPreviewShow();
    // Asks the update page; true when it offers an update. Says what happened in the
    // status bar and notes the time of the check.
    bool CheckForUpdate();
    // The user's own check: offers the download, or says there is none.
    void CheckForUpdateNow();
    // Once, when the splash window has gone: the update check when it is due, the
    // tutorial question, the start-up dialog flow.
    void RunStartupPrompts();
    // The start-up dialog flow, or the template flow when the dialog is switched off.
    void ShowStartDialog();
    // A show (or, by the user's choice, a template) from a template of the library; a
    // show then gets its pictures from files, or from a folder with fromFolder.
    void SelectTemplate(bool fromFolder);

    // The dialogs of the program; DefaultApplicationDialogs until others are given.
    ApplicationDialogs& GetApplicationDialogs() const { return *dialogs_; }
    void SetApplicationDialogs(std::unique_ptr<ApplicationDialogs> dialogs);
    const CRecentFileList& GetRecentFiles() const { return recentFiles_; }
    // Seconds since 1970 when the program started (the update check's "now").
    std::int64_t GetStartupTime() const { return startupTime_; }
    bool StartupPromptsRun() const { return startupPromptsRun_; }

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

    // The settings and the recent files from the store, under the program's key (a
    // start-up step; tests call it alone).
    void LoadSettings();
    // The settings saved now (once they were loaded at start-up, and unless they belong to
    // a newer build); true when they went where they belong.
    bool SaveSettings();

    // The main window with the program's commands in its command table (InitInstance
    // makes it; tests make it without the rest of the start-up).
    CMainFrame& CreateMainFrame(bool windowsMediaAvailable);

  private:
    void MakeUserFolders();
    bool MakeTempFolder();
    // The show named on the command line, if any; decides whether the splash shows.
    std::wstring ParseCommandLine(const std::vector<std::wstring>& arguments);
    bool ProcessCommandLine(const std::wstring& file);
    void ReportFatalError(const FatalError& e);
    void RegisterCommands();
    // Opens a show by its program path, after the caller's save question.
    bool OpenShow(const std::wstring& programPath);
    void NewDocument();
    // The caption and the recent files after a command may have opened, saved or renamed
    // the show.
    void AfterCommand();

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
    std::int64_t startupTime_;
    CRecentFileList recentFiles_;
    std::wstring notedPath_;  // the show's path the recent files last saw
    std::unique_ptr<ApplicationDialogs> dialogs_;
    // Declared before the document, so that it outlives it.
    std::unique_ptr<WindowDocumentUi> documentUi_;
    // The show reader's answers: the program's questions and the missing-file search, and
    // new thumbnails for upgraded old shows.
    ProgramReaderAnswers readerAnswers_;
    ThumbnailRebuilder thumbnailRebuilder_{readerAnswers_};
    std::unique_ptr<CTrevoltDoc> document_;
    std::unique_ptr<CMainFrame> mainFrame_;
    // The show's length and unsaved mark in the main window; goes before the window.
    std::unique_ptr<DocumentStatus> documentStatus_;
};

// The one application object; null before it is made and after it is gone.
CTrevoltApp* GetTrevoltApp();

// The text shown with a fatal error's own text.
extern const wchar_t* const kFatalErrorText;
