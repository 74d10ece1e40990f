#pragma once
// A FIFO for the tests of readers that must refuse one without waiting for a writer. Should
// a reader wait all the same, the pipe's guard opens the writing end after a generous bound
// (again and again, for a reader that opens it twice), so that the test fails instead of
// hanging.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace testfifo {

class NamedPipe {
  public:
    // Makes the FIFO at path (a name in a folder of the test's own).
    explicit NamedPipe(std::filesystem::path path) : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    }
    ~NamedPipe() { ::unlink(path_.c_str()); }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool Made() const { return made_; }
    std::string Path() const { return path_.string(); }

    // Runs `read` (which should refuse the FIFO; its exceptions are its own to catch) and
    // tells whether it came back without a writer: false when the guard had to free it.
    bool ReturnsWithoutAWriter(const std::function<void()>& read,
                               std::chrono::seconds bound = std::chrono::seconds(60)) {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        bool freed = false;
        std::thread guard([&] {
            std::unique_lock lock(mutex);
            if (finished.wait_for(lock, bound, [&] { return done; })) return;
            freed = true;
            while (!done) {
                lock.unlock();
                // A waiting reader lets the writing end open; closing it at once gives the
                // reader the end of the data.
                if (const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0)
                    ::close(fd);
                lock.lock();
                finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; });
            }
        });
        read();
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_all();
        guard.join();
        return !freed;
    }

  private:
    std::filesystem::path path_;
    bool made_ = false;
};

}  // namespace testfifo
