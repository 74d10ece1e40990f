#pragma once
// The upload of an FTP publish: the jobs go to the server on the upload thread while the
// owner's timer polls it (every 200 ms in the program) and a view shows the current file,
// the bytes sent with the rate over the last ten polls, and errors. The program's upload
// window and the terminal both drive it; Cancel stops the thread at its next block and the
// interrupted file is removed from the server.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/net/FTPConnection.h"

class FTPTransferThread;

class UploadView {
  public:
    virtual ~UploadView() = default;
    // Before the first poll: where the files go, the size of the upload in KB, and the
    // local files that do not exist (not counted in the size; their jobs fail).
    virtual void Begin(const std::wstring& /*destination*/, std::uint32_t /*totalKb*/,
                       const std::vector<std::wstring>& /*missingFiles*/) {}
    // The file now being sent, without its folder.
    virtual void SetCurrentFile(const std::wstring& /*name*/) {}
    // "%d of %d KB" or "%d of %d KB (%d KBps)", and the KB sent for the progress bar.
    virtual void SetTransferred(const std::wstring& /*text*/, std::uint32_t /*sentKb*/) {}
    // An upload error ("An error occurred uploading the file.\n" and the thread's text).
    virtual void ShowError(const std::wstring& /*text*/) {}
    // Checked at every poll: true once the user asked to cancel.
    virtual bool CancelRequested() { return false; }
};

class UploadProgress {
  public:
    enum class State { kUploading, kSent, kCancelled, kFailed };

    UploadProgress(FTPConnection& connection, std::vector<FtpTransferJob> jobs, UploadView& view);
    ~UploadProgress();
    UploadProgress(const UploadProgress&) = delete;
    UploadProgress& operator=(const UploadProgress&) = delete;

    // Sizes the upload and tells the view.
    void Begin(const std::wstring& destination);
    // One poll: the first starts the thread, the later ones read and show its progress.
    State Tick();
    // Asks the thread to stop; the next Tick that finds it done reports kCancelled.
    void Cancel();

    std::uint64_t GetTotalBytes() const { return totalBytes_; }
    const std::vector<std::wstring>& GetMissingFiles() const { return missing_; }

    static constexpr int kRateSamples = 10;

  private:
    FTPConnection& connection_;
    const std::vector<FtpTransferJob> jobs_;
    UploadView& view_;
    std::unique_ptr<FTPTransferThread> thread_;
    std::uint64_t totalBytes_ = 0;
    std::vector<std::wstring> missing_;
    bool success_ = true;
    bool cancelRequested_ = false;
    std::wstring lastFile_;
    std::uint64_t lastBytes_ = 0;
    std::array<std::int32_t, kRateSamples> samples_;
    int sampleIndex_ = 0;
};

// Runs an upload to its end, polling at the interval; true when every job was sent.
bool RunUpload(FTPConnection& connection, const std::vector<FtpTransferJob>& jobs,
               const std::wstring& destination, UploadView& view,
               std::chrono::milliseconds interval = std::chrono::milliseconds(200));
