#pragma once
// What the document asks of the user, answered in the program's windows: message boxes,
// the replace-file question, the program's file dialogs with the folders the settings
// remember for each kind of file, the main window's status bar and its progress with
// Escape to stop, the failed-files list, the template save dialog and the show properties
// sheet through the application's dialogs, and the main window's commands. The missing-file
// search walks its folders on a worker thread while the window goes on drawing; the
// worker's questions and texts are handed to the window's thread.

#include <memory>

#include "document/DocumentUi.h"

class CTrevoltApp;
class TrevoltProgressBar;

class WindowDocumentUi : public DocumentUi {
  public:
    explicit WindowDocumentUi(CTrevoltApp& app);
    ~WindowDocumentUi() override;

    Answer AskReplaceFile(const std::wstring& missingPath, const std::wstring& candidatePath) override;
    std::wstring ChooseFolder(const std::wstring& title) override;
    std::vector<std::wstring> ChoosePictures(const std::wstring& title, bool multiple) override;
    std::wstring ChooseSavePath(const std::wstring& title, const std::wstring& suggested, const std::wstring& filter,
                                const std::wstring& defaultExtension) override;
    bool ChooseTemplateSave(TemplateSave& dialog) override;
    bool RunShowProperties(CTrevoltDoc& document, ShowProperties& working, int page) override;

    void SetStatusText(const std::wstring& text) override;
    void SetStatusReady() override;
    void BeginProgress(int steps) override;
    bool StepProgress() override;
    void EndProgress() override;
    bool CancelRequested() override;
    void RunFolderSearch(const std::function<void()>& search) override;
    void ShowFailedFiles(const std::vector<std::pair<std::wstring, std::wstring>>& failures) override;
    void RunCommand(int commandId) override;

  private:
    struct FolderSearchRun;
    // True on the worker of the folder search that runs now.
    bool OnSearchWorker() const;
    Answer AskReplaceFileHere(const std::wstring& missingPath, const std::wstring& candidatePath);

    CTrevoltApp& app_;
    FolderSearchRun* search_ = nullptr;
    std::unique_ptr<TrevoltProgressBar> progress_;
};
