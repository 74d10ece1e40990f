#pragma once
// "Uploading Files...": the upload of an FTP publish on the upload thread, polled every
// 200 ms, with the current file, the KB sent with the rate and a progress bar. exec() gives
// Accepted when every job was sent, Rejected when the user cancelled or an error ended it.

#include <QDialog>
#include <memory>
#include <vector>

#include "publish/Upload.h"

class QLabel;
class QProgressBar;
class QTimer;

class DlgFtpUpload : public QDialog, public UploadView {
  public:
    DlgFtpUpload(FTPConnection& connection, const std::vector<FtpTransferJob>& jobs,
                 const std::wstring& destination, QWidget* parent = nullptr);
    ~DlgFtpUpload() override;

    static constexpr int kPollMilliseconds = 200;

    // UploadView
    void Begin(const std::wstring& destination, std::uint32_t totalKb,
               const std::vector<std::wstring>& missingFiles) override;
    void SetCurrentFile(const std::wstring& name) override;
    void SetTransferred(const std::wstring& text, std::uint32_t sentKb) override;
    void ShowError(const std::wstring& text) override;

    // Cancel and Escape: the thread is asked to stop; the dialog ends at the next poll that
    // finds it done.
    void reject() override;

  private:
    void OnTimer();

    std::unique_ptr<UploadProgress> progress_;
    QTimer* timer_;
    QLabel* file_;
    QLabel* transferred_;
    QLabel* destination_;
    QProgressBar* bar_;
};
