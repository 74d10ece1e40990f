#pragma once
// What the document's file and editing commands need from the user, without any window:
// questions, file and folder choices, the status bar, progress with a way to cancel, the
// failed-files list and the main window's commands. The program's windows implement it;
// tests answer from a script. The defaults are a program without windows: boxes through
// the message-box hook (which gives the safe answer), every choice cancelled, nothing shown.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/TemplateInfo.h"

class CTrevoltDoc;
class ShowProperties;

// The show files' filter of the open and save dialogs: description and pattern pairs, the
// literal's own NUL ending the list (the form every file filter of the program has).
inline constexpr wchar_t kShowFileFilter[] = L"Slide Show Files (*.trv)\0*.trv\0";

class DocumentUi {
  public:
    enum class Answer { kYes, kNo, kYesToAll, kCancel };

    virtual ~DocumentUi() = default;

    // --- questions ---
    virtual bool AskYesNo(const std::wstring& text);
    // Yes, No or Cancel.
    virtual Answer AskYesNoCancel(const std::wstring& text);
    // "Matching file name found.": replace the reference to the missing file with one to
    // the candidate? Yes, No, Yes to All or Cancel. Default No.
    virtual Answer AskReplaceFile(const std::wstring& missingPath, const std::wstring& candidatePath);
    // An OK-only box.
    virtual void ShowMessage(const std::wstring& text);

    // --- choices (program paths; empty or false: cancelled) ---
    virtual std::wstring ChooseFolder(const std::wstring& title);
    // One picture, or several when multiple is set, with the "All Picture Files" filter.
    virtual std::vector<std::wstring> ChoosePictures(const std::wstring& title, bool multiple);
    // The save dialog: asks before overwriting; suggested may be empty; the filter is
    // description and pattern pairs ending with an empty string.
    virtual std::wstring ChooseSavePath(const std::wstring& title, const std::wstring& suggested,
                                        const std::wstring& filter, const std::wstring& defaultExtension);
    // The save-template dialog, opened with the name, the category and the information;
    // on Save it fills the path and the edited information.
    struct TemplateSave {
        std::wstring name;
        std::wstring category;
        TemplateInfo info;
        std::wstring path;
    };
    virtual bool ChooseTemplateSave(TemplateSave& dialog);
    // The show properties sheet over the working copy, opened on the page (-1: the page
    // last shown in this run); true on OK. The sheet may change the document's movie size
    // at once (CTrevoltDoc::ChangeMovieSize). Default: cancelled.
    virtual bool RunShowProperties(CTrevoltDoc& document, ShowProperties& working, int page);

    // --- status, progress, results ---
    virtual void SetStatusText(const std::wstring& text);
    virtual void SetStatusReady();
    virtual void BeginProgress(int steps);
    // One step; false when the user asked to stop (Escape).
    virtual bool StepProgress();
    virtual void EndProgress();
    // True when the user pressed Escape since the last call (polled between folders).
    virtual bool CancelRequested();
    // Runs one folder search (SearchFolderForMissingFiles with this ui) and passes on what
    // it throws. The program's windows run it on a worker thread, with a busy bar and
    // Escape, so the search's SetStatusText, AskReplaceFile and CancelRequested may then
    // come from that thread. Default: on the calling thread.
    virtual void RunFolderSearch(const std::function<void()>& search);
    // Files that failed, with the error of each; shown together when any.
    virtual void ShowFailedFiles(const std::vector<std::pair<std::wstring, std::wstring>>& failures);

    // --- the desktop and the main window ---
    // Opens a document file (a template's help) with the desktop's opener; the path is one
    // argument and nothing is run.
    virtual void OpenWithDesktop(const std::wstring& path);
    // Runs a main-window command by its id.
    virtual void RunCommand(int commandId);
};

// Main-window commands the document runs.
inline constexpr int kCommandInsertSlide = 32816;   // "&Insert Slide..."
inline constexpr int kCommandInsertFolder = 32823;  // "Insert &Folder..."
inline constexpr int kCommandPreviewShow = 32779;   // "Preview Show..."
