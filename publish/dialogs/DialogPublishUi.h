#pragma once
// Publishing in the program's windows: questions and errors in message boxes, the log-on,
// the file lists and the upload in their dialogs, pages opened in the user's browser, status
// texts in the status bar the build's observer writes to.

#include "publish/PublishUi.h"

class BuildObserver;
class QWidget;

class DialogPublishUi : public PublishUi {
  public:
    explicit DialogPublishUi(QWidget* parent = nullptr, BuildObserver* status = nullptr)
        : parent_(parent), status_(status) {}

    bool AskYesNo(const std::wstring& text) override;
    Answer AskYesNoCancel(const std::wstring& text) override;
    void ShowMessage(const std::wstring& text) override;
    void ShowErrorText(const std::wstring& text) override;
    void ShowError(const std::wstring& heading, const verbose_exception& error) override;
    // Into the message pane, through the observer given (dropped without one).
    void SetStatusText(const std::wstring& text) override;
    bool AskLogin(FTPLogin& login) override;
    bool ConfirmSync(SyncChoice& choice) override;
    bool Upload(FTPConnection& connection, const std::vector<FtpTransferJob>& jobs,
                const std::wstring& destination) override;
    void OpenInBrowser(const std::wstring& pathOrUrl) override;
    // A program that cannot be started is named in an error box.
    void StartProgram(const std::wstring& path, const std::vector<std::wstring>& arguments) override;

  private:
    QWidget* parent_;
    BuildObserver* status_;
};
