/*
 * Uploads a list of files one after another on a worker thread while another thread polls
 * GetStatus. Run waits at the gate before each job; SetRunGate opens it, and a failed job closes
 * it until the caller decides to go on. Cancel raises a flag and opens the gate, so that a waiting
 * Run can see it. Progress, error and flags are shared under mutex_.
 */
#include "support/net/FTPTransferThread.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/ReadableFile.h"
#include "support/Exceptions.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {
constexpr std::size_t kBlock = 8192;
constexpr std::size_t kMaxErrorText = 1024;

// A local file that cannot be read: the reason as the system words it.
struct LocalFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Not derived from std::exception, so the general handler in Run cannot mistake a cancellation for
// a failed job.
struct CancelledUpload {};
}  // namespace

// The gate stays open until Reset, so a Set that comes before Wait is not lost.
void FTPTransferThread::Gate::Set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    changed_.notify_all();
}

void FTPTransferThread::Gate::Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

void FTPTransferThread::Gate::Wait() {
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wake-ups and a gate that is already open.
    changed_.wait(lock, [this] { return set_; });
}

FTPTransferThread::FTPTransferThread(FTPConnection& connection, const std::vector<FtpTransferJob>& jobs)
    : connection_(connection), jobs_(jobs) {}

FTPTransferThread::~FTPTransferThread() {
    // Run uses this object's members: stop it before they go.
    Stop();
}

// Copies everything under one lock, so the fields belong to the same moment. The result is true
// once Run has finished.
bool FTPTransferThread::GetStatus(FtpTransferStatus& out) {
    std::lock_guard lock(mutex_);
    out.currentFile = currentFile_;
    out.bytesSent = bytesSent_;
    out.error = error_;
    out.errorText = errorText_;
    return done_;
}

void FTPTransferThread::Cancel() {
    {
        std::lock_guard lock(mutex_);
        cancel_ = true;
    }
    gate_.Set();
}

void FTPTransferThread::SetRunGate() {
    gate_.Set();
}

void FTPTransferThread::OnStopRequested() {
    Cancel();
}

void FTPTransferThread::RecordError(const std::wstring& text, bool pause) {
    std::lock_guard lock(mutex_);
    error_ = 1;
    // Cuts long messages to 1024 characters.
    errorText_ = text.substr(0, kMaxErrorText);
    // The gate is reset under the lock, so a Cancel that follows always wakes the thread.
    if (pause) gate_.Reset();
}

DWORD FTPTransferThread::Run() {
    for (const FtpTransferJob& job : jobs_) {
        // After a failure, passing the gate continues with the next job; the failed one is not
        // retried.
        gate_.Wait();
        {
            std::lock_guard lock(mutex_);
            // Checked after the wait, because Cancel opens the gate too.
            if (cancel_ || StopRequested()) break;
            currentFile_ = job.remoteName;
        }
        try {
            platform::ReadableFile file;
            if (const int error = file.Open(NativePath(job.localPath)))
                throw LocalFileError(NativePath(job.localPath) + ": " + platform::OpenErrorText(error));
            std::unique_ptr<std::FILE, int (*)(std::FILE*)> local(file.ReleaseToStdio(), &std::fclose);
            if (!local) throw LocalFileError(NativePath(job.localPath) + ": " + std::strerror(errno));
            RemoteFileRef remote = connection_.OpenFile(job.remoteName, true);
            std::vector<BYTE> block(kBlock);
            std::size_t n;
            do {
                n = std::fread(block.data(), 1, kBlock, local.get());
                if (n < kBlock && std::ferror(local.get()))
                    throw LocalFileError(NativePath(job.localPath) + ": " + std::strerror(errno));
                bool cancel;
                {
                    std::lock_guard lock(mutex_);
                    // Adds up over all jobs, and counts a block just before it is sent.
                    bytesSent_ += n;
                    cancel = cancel_ || StopRequested();
                }
                // Leaving here drops the remote file unclosed: the upload is aborted and
                // its partial file removed.
                if (cancel) throw CancelledUpload{};
                remote.Write(block.data(), std::uint32_t(n));
            } while (n == kBlock);
            // Inside the try block, so an upload the server rejects at the end is recorded as an
            // error.
            remote.Close();
        } catch (const CancelledUpload&) {
            RecordError(kCancelledText, false);
            break;
        } catch (const std::exception& e) {
            RecordError(ExceptionMessage(e), true);
        }
    }
    std::lock_guard lock(mutex_);
    // Reached after cancellation as well, so a polling caller sees the end either way.
    done_ = true;
    return 0;
}
