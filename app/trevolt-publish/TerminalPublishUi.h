#pragma once
// Publishing as a terminal shows it: yes-or-no questions answered Yes after printing them
// (the user asked for the publish on the command line), errors and status lines on stderr, the file
// lists confirmed with the command line's choice, upload progress on stderr and Ctrl-C as
// the upload's Cancel. Nothing is opened in a browser; the JSON report names the page.

#include "publish/PublishUi.h"
#include "publish/Upload.h"

class TerminalPublishUi : public PublishUi, private UploadView {
  public:
    explicit TerminalPublishUi(bool keepObsolete) : keepObsolete_(keepObsolete) {}

    bool AskYesNo(const std::wstring& text) override;
    // Yes, No or Cancel questions offer to change more than was asked for (move files to the
    // trash): answered No.
    Answer AskYesNoCancel(const std::wstring& text) override;
    void ShowMessage(const std::wstring& text) override;
    void ShowErrorText(const std::wstring& text) override;
    void ShowError(const std::wstring& heading, const verbose_exception& error) override;
    void SetStatusText(const std::wstring& text) override;
    // No prompt: the password comes from the environment or the keyring.
    bool AskLogin(FTPLogin& login) override;
    bool ConfirmSync(SyncChoice& choice) override;
    UploadView& GetUploadView() override { return *this; }
    // Nothing is opened, so nothing is asked: the status line and the report name the page.
    void OfferToView(const std::wstring&, const std::wstring&) override {}

  private:
    void Begin(const std::wstring& destination, std::uint32_t totalKb,
               const std::vector<std::wstring>& missingFiles) override;
    void SetCurrentFile(const std::wstring& name) override;
    void SetTransferred(const std::wstring& text, std::uint32_t sentKb) override;
    void ShowError(const std::wstring& text) override;
    bool CancelRequested() override;

    bool keepObsolete_;
};
