#pragma once
// The upload thread of web publishing: copies each job's local file to the server in
// blocks of 8,192 bytes over a connected FTPConnection while the dialog polls its progress.
//
// The run gate (a manual-reset event, not set at creation) lets the thread work only while
// it is set: the owner sets it after Start, the thread resets it after a failed job and
// then waits; Cancel sets the cancel flag and the gate. The thread always ends with done
// set. A job interrupted by a cancel, or whose block failed, is recorded as an error and
// its partial remote file removed; it never counts as uploaded.
//
// Destroying the object asks the thread to stop and waits for it; it is never killed.
// The connection is used only by this thread while the thread runs.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "support/Win32Thread.h"
#include "support/net/FTPConnection.h"

struct FtpTransferStatus {
    std::wstring currentFile;     // remote name of the job in progress
    std::uint64_t bytesSent = 0;  // over all jobs, counted as blocks are read
    BOOL error = 0;
    std::wstring errorText;
};

class FTPTransferThread : public win32::Thread {
  public:
    FTPTransferThread(FTPConnection& connection, const std::vector<FtpTransferJob>& jobs);
    ~FTPTransferThread() override;

    // Copies the progress into out; returns the done flag.
    bool GetStatus(FtpTransferStatus& out);
    void Cancel();
    // Lets the thread run (after Start, or after a failed job to go on with the next).
    void SetRunGate();

    // Text of the error recorded when a cancel interrupts a file.
    static constexpr const wchar_t* kCancelledText = L"The upload was cancelled.";

  protected:
    DWORD Run() override;
    void OnStopRequested() override;

  private:
    // A manual-reset event.
    class Gate {
      public:
        void Set();
        void Reset();
        void Wait();

      private:
        std::mutex mutex_;
        std::condition_variable changed_;
        bool set_ = false;
    };

    void RecordError(const std::wstring& text, bool pause);

    std::mutex mutex_;
    Gate gate_;
    FTPConnection& connection_;
    const std::vector<FtpTransferJob> jobs_;
    // Guarded by mutex_:
    bool cancel_ = false;
    bool done_ = false;
    std::wstring currentFile_;
    std::uint64_t bytesSent_ = 0;
    BOOL error_ = 0;
    std::wstring errorText_;
};
