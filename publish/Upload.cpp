/*
 * Drives an FTP upload by polling. Begin adds up the local file sizes, the first Tick starts the
 * transfer thread, and each later Tick reads the thread's status, turns it into text and a rate
 * for the view, and returns a state. Anything but kUploading ends the upload. RunUpload is the
 * blocking loop around these calls; an owner with its own timer calls Begin once and then Tick
 * itself.
 */
#include "publish/Upload.h"

#include <filesystem>
#include <thread>

#include "support/PathName.h"
#include "support/net/FTPTransferThread.h"

namespace {

// Rounds down: 1,535 bytes give 1 KB, and a file under 1,024 bytes gives 0.
std::uint32_t KB(std::uint64_t bytes) {
    return std::uint32_t(bytes >> 10);
}

}  // namespace

UploadProgress::UploadProgress(FTPConnection& connection, std::vector<FtpTransferJob> jobs, UploadView& view)
    : connection_(connection), jobs_(std::move(jobs)), view_(view) {
    // -1 marks a slot without a sample; 0 would not do, as a poll during which nothing was sent
    // stores 0.
    samples_.fill(-1);
}

// Defined here because the header only declares FTPTransferThread, and unique_ptr needs the
// complete type to delete it.
UploadProgress::~UploadProgress() = default;

void UploadProgress::Begin(const std::wstring& destination) {
    totalBytes_ = 0;
    missing_.clear();
    for (const FtpTransferJob& job : jobs_) {
        std::error_code error;
        const auto size = std::filesystem::file_size(std::filesystem::path(NativePath(job.localPath)), error);
        // A missing file is named, not counted: its job fails when the thread reaches it.
        if (error)
            missing_.push_back(job.localPath);
        else
            totalBytes_ += size;
    }
    view_.Begin(destination, KB(totalBytes_), missing_);
}

UploadProgress::State UploadProgress::Tick() {
    // Cancel runs once for the view's request, as the flag it sets stops further asking.
    if (!cancelRequested_ && view_.CancelRequested()) Cancel();
    if (!thread_) {
        // Cancelled before anything was sent.
        if (cancelRequested_) return State::kCancelled;
        thread_ = std::make_unique<FTPTransferThread>(connection_, jobs_);
        thread_->Start();
        thread_->SetRunGate();
        return State::kUploading;
    }
    FtpTransferStatus status;
    const bool done = thread_->GetStatus(status);
    // After a cancel an error is not shown, so breaking off the transfer does not look like a
    // failure to the user.
    if (status.error && !cancelRequested_) {
        thread_->Cancel();
        success_ = false;
        view_.ShowError(L"An error occurred uploading the file.\n" + status.errorText);
        view_.SetTransferred(L"Closing the connection... Please Wait", KB(lastBytes_));
        thread_->Stop();
        return State::kFailed;
    }
    // success_ is cleared by Cancel, so a cancel that arrives before the end was noticed gives
    // kCancelled even if the last byte went out.
    if (done) return success_ ? State::kSent : State::kCancelled;

    // Bytes sent since the previous poll, kept in a ring of ten.
    samples_[std::size_t(sampleIndex_)] = std::int32_t(status.bytesSent - lastBytes_);
    sampleIndex_ = (sampleIndex_ + 1) % kRateSamples;
    // The index now points at the oldest slot, the next to be overwritten. It holds -1 until the
    // tenth sample is stored, so the rate appears from then on.
    const bool haveRate = samples_[std::size_t(sampleIndex_)] != -1;
    std::int64_t rate = 0;
    if (haveRate) {
        // Adding 512 rounds to the nearest KB: a sum of 3,200 bytes is 1,600 per second, and
        // (1,600 + 512) / 1,024 gives 2.
        std::int64_t sum = 0;
        for (std::int32_t sample : samples_) sum += sample;
        // Ten polls span 2,000 ms.
        rate = (sum * 1000 / 2000 + 512) / 1024;
    }
    if (status.currentFile != lastFile_) {
        const std::size_t slash = status.currentFile.find_last_of(L"/\\");
        view_.SetCurrentFile(slash == std::wstring::npos ? status.currentFile
                                                         : status.currentFile.substr(slash + 1));
    }
    // Once there is a rate the text is renewed at each poll, so that it falls to 0 KBps when the
    // transfer stalls.
    if (status.bytesSent != lastBytes_ || haveRate) {
        std::wstring text =
            std::to_wstring(KB(status.bytesSent)) + L" of " + std::to_wstring(KB(totalBytes_)) + L" KB";
        if (haveRate) text += L" (" + std::to_wstring(rate) + L" KBps)";
        view_.SetTransferred(text, KB(status.bytesSent));
    }
    lastFile_ = status.currentFile;
    lastBytes_ = status.bytesSent;
    return State::kUploading;
}

void UploadProgress::Cancel() {
    cancelRequested_ = true;
    success_ = false;
    // Before the first Tick there is no thread; the flag alone makes that Tick return kCancelled
    // without starting one.
    if (thread_) thread_->Cancel();
}

bool RunUpload(FTPConnection& connection, const std::vector<FtpTransferJob>& jobs,
               const std::wstring& destination, UploadView& view, std::chrono::milliseconds interval) {
    UploadProgress upload(connection, jobs, view);
    upload.Begin(destination);
    for (;;) {
        const UploadProgress::State state = upload.Tick();
        if (state != UploadProgress::State::kUploading) return state == UploadProgress::State::kSent;
        std::this_thread::sleep_for(interval);
    }
}
