#include "support/net/FTPTransferThread.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "FtpServer.h"
#include "TestFiles.h"
#include "platform/inet/PasswordStore.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
using nettest::RandomBytes;
using nettest::ReadFile;

// Polls like the upload dialog until done or the time limit; returns the remote names seen.
std::vector<std::wstring> PollUntilDone(FTPTransferThread& thread, FtpTransferStatus& status,
                                        std::chrono::seconds limit = 60s) {
    // Neighbouring repeats are folded into one entry. A file that comes and goes between two polls
    // is not listed, so callers can rely on the order of the names but not on finding each one.
    std::vector<std::wstring> seen;
    const auto end = std::chrono::steady_clock::now() + limit;
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < end) {
        done = thread.GetStatus(status);
        if (!status.currentFile.empty() && (seen.empty() || seen.back() != status.currentFile))
            seen.push_back(status.currentFile);
        if (!done) std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(done) << "the upload thread did not finish";
    return seen;
}

class TransferTest : public ::testing::Test {
  protected:
    void Start(int throttle = 0) {
        inet::PasswordStore::UseSecretService(false);
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() / ("ftp_thread_test_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "root");
        fs::create_directories(dir_ / "local");
        std::vector<std::string> argv = {PythonPath(), TEST_SOURCE_DIR "/tests/ftp_server.py",
                                         (dir_ / "root").string(), "up", "load-pw"};
        if (throttle) {
            argv.push_back("--throttle");
            argv.push_back(std::to_string(throttle));
        }
        server_ = std::make_unique<PeerProcess>(argv);
        ftp_.Connect(FTPLogin{L"127.0.0.1:" + std::to_wstring(server_->Port()), L"up", L"load-pw"});
    }
    void TearDown() override {
        // Order matters: the connection closes while its server still runs, and the folder goes
        // only after the server that uses it.
        ftp_.Disconnect();
        server_.reset();
        fs::remove_all(dir_);
        inet::PasswordStore::UseSecretService(true);
    }

    FtpTransferJob Job(const std::string& local, std::size_t size, const std::wstring& remote) {
        const fs::path path = dir_ / "local" / local;
        // The seed mixes size and name length, e.g. 8192 + 9 = 8201 for block.bin, so contents
        // differ between the jobs of a test yet repeat from run to run.
        const std::vector<char> data = RandomBytes(size, unsigned(size + local.size()));
        std::ofstream(path, std::ios::binary).write(data.data(), std::streamsize(data.size()));
        return {path.wstring(), remote};
    }
    fs::path Root() const { return dir_ / "root"; }

    fs::path dir_;
    std::unique_ptr<PeerProcess> server_;
    FTPConnection ftp_;
};
}  // namespace

TEST_F(TransferTest, UploadsEveryJobInOrder) {
    Start();
    std::vector<FtpTransferJob> jobs = {
        Job("empty.bin", 0, L"a-empty.bin"),
        Job("block.bin", 8192, L"b-block.bin"),
        Job("large.bin", 6 * 1024 * 1024 + 5, L"c-large.bin"),
        Job("stored.bin", 100, L"d-stored.bin"),
    };
    // A path as shows store it: backslashes.
    jobs.back().localPath = FromNativePath(WideToUtf8(jobs.back().localPath));
    FTPTransferThread thread(ftp_, jobs);
    thread.Start();
    thread.SetRunGate();
    FtpTransferStatus status;
    const std::vector<std::wstring> seen = PollUntilDone(thread, status);
    EXPECT_FALSE(status.error) << WideToUtf8(status.errorText);
    // The count runs over all jobs, not per file: 0 + 8192 + 6291461 + 100 = 6299753.
    EXPECT_EQ(status.bytesSent, 8192u + 6 * 1024 * 1024 + 5 + 100);
    EXPECT_EQ(status.currentFile, L"d-stored.bin");
    // The remote names start with a to d in job order, so sorted means in order, even if a poll
    // missed one.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "files out of order";
    for (const FtpTransferJob& job : jobs)
        EXPECT_EQ(ReadFile(Root() / WideToUtf8(job.remoteName)), ReadFile(NativePath(job.localPath)));
}

TEST_F(TransferTest, EmptyJobListEndsAtOnce) {
    Start();
    FTPTransferThread thread(ftp_, {});
    thread.Start();
    thread.SetRunGate();
    FtpTransferStatus status;
    PollUntilDone(thread, status, 5s);
    EXPECT_EQ(status.bytesSent, 0u);
    EXPECT_FALSE(status.error);
}

// A failed job pauses the thread with the error; the owner then cancels (or lets it go on).
TEST_F(TransferTest, FailedJobPausesUntilCancelOrGate) {
    Start();
    // Both rounds share one server and folder, hence a different second name for each: a file from
    // one round cannot decide the check of the other.
    for (bool goOn : {false, true}) {
        SCOPED_TRACE(goOn ? "gate set again" : "cancelled");
        const std::vector<FtpTransferJob> jobs = {
            Job("missing-folder.bin", 100, L"no/such/folder/x.bin"),
            Job("next.bin", 100, goOn ? L"next-go.bin" : L"next-cancel.bin"),
        };
        fs::remove(dir_ / "local" / "gone.bin");
        FTPTransferThread thread(ftp_, jobs);
        thread.Start();
        thread.SetRunGate();
        FtpTransferStatus status;
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (!thread.GetStatus(status) && !status.error && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(5ms);
        ASSERT_TRUE(status.error);
        // 550 is the FTP reply code for a file action the server refused, so the text must carry
        // the server's own answer.
        EXPECT_NE(status.errorText.find(L"550"), std::wstring::npos) << WideToUtf8(status.errorText);
        // Time enough for a thread that did not pause to move on to next.bin, which the two checks
        // below would notice.
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(thread.GetStatus(status)) << "did not pause after the failure";
        EXPECT_EQ(status.currentFile, L"no/such/folder/x.bin");
        if (goOn)
            thread.SetRunGate();
        else
            thread.Cancel();
        PollUntilDone(thread, status, 20s);
        // The second file exists exactly when the gate was set again; a cancel drops the rest of
        // the list.
        EXPECT_EQ(fs::exists(Root() / WideToUtf8(jobs[1].remoteName)), goOn);
    }
}

TEST_F(TransferTest, MissingLocalFileIsAnError) {
    Start();
    FTPTransferThread thread(ftp_,
                             {FtpTransferJob{(dir_ / "local" / "absent.bin").wstring(), L"absent.bin"}});
    thread.Start();
    thread.SetRunGate();
    FtpTransferStatus status;
    // The only job fails, and done must still come without a second SetRunGate.
    PollUntilDone(thread, status, 10s);
    EXPECT_TRUE(status.error);
    EXPECT_NE(status.errorText.find(L"absent.bin"), std::wstring::npos);
    EXPECT_FALSE(fs::exists(Root() / "absent.bin"));
}

// Under a throttled server: a cancel mid-file stops at the next block, ends with done and
// an error, removes the partial remote file and starts no further job; destroying a running
// thread does the same without a cancel.
TEST_F(TransferTest, CancelOrDestroyMidFile) {
    // Slows the server so that the 8 MiB file is still under way when the polling below sees its
    // first 300 KiB.
    Start(256 * 1024);
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "cancelled");
        const std::vector<FtpTransferJob> jobs = {
            Job("big.bin", 8 * 1024 * 1024, destroy ? L"big-destroy.bin" : L"big-cancel.bin"),
            Job("after.bin", 10, L"after.bin"),
        };
        auto thread = std::make_unique<FTPTransferThread>(ftp_, jobs);
        thread->Start();
        thread->SetRunGate();
        FtpTransferStatus status;
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (!thread->GetStatus(status) && status.bytesSent < 300 * 1024 &&
               std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(5ms);
        ASSERT_GE(status.bytesSent, 300u * 1024);
        const auto start = std::chrono::steady_clock::now();
        if (destroy) {
            // The destructor has to stop the upload itself; no status can be read afterwards, so
            // the checks on it are in the other branch.
            thread.reset();
        } else {
            thread->Cancel();
            PollUntilDone(*thread, status, 10s);
            EXPECT_TRUE(status.error);
            EXPECT_EQ(status.errorText, FTPTransferThread::kCancelledText);
            EXPECT_LT(status.bytesSent, 8u * 1024 * 1024);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        // After a cancel this ends the thread before the folder is inspected; in the destroy round
        // the pointer is already empty and nothing happens.
        thread.reset();
        EXPECT_FALSE(fs::exists(Root() / WideToUtf8(jobs[0].remoteName)))
            << "partial file left on the server";
        EXPECT_FALSE(fs::exists(Root() / "after.bin"));
    }
}
