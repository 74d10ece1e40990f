// A signalled player ends as soon as an event loop has its turn, its private folder removed
// and nothing else taken apart; when its main thread cannot get back to a loop the watchdog
// ends it all the same, folder removed, and a second signal at once. Each case is a child
// process that installs the handlers, makes a private folder and is sent signals; it must
// exit with the signal's status within a generous bound, tells through a pipe whether the
// destructor of an object of the running code ran ('d'), and leaves its folder or not.
#include "player/reader/QuitOnSignals.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "player/reader/PrivateFolder.h"

namespace {

// Blocks the calling thread for good: a read of a pipe nobody writes.
void BlockForGood(int fd) {
    char byte;
    while (::read(fd, &byte, 1) != 0) {
    }
}

int said = -1;  // the child's end of the pipe it tells through

void Say(char what) {
    [[maybe_unused]] ssize_t n = ::write(said, &what, 1);
}

// An object the running code holds: taken apart only if that code returns.
struct Held {
    ~Held() { Say('d'); }
};

struct Case {
    const char* name;
    int signal;
    int sent;  // signals sent one after the other
    // Runs in the child once the handlers are in place; ready() says so to the parent.
    std::function<void(int blocked, const std::function<void()>& ready)> body;
    int status;
    std::string said;
    bool folderLeft;
    std::chrono::milliseconds grace = player::kQuitGrace;
};

struct Ending {
    int status = -1;  // -1: it did not end within the bound (it is killed then)
    std::string said;
    bool folderLeft = true;
};

// Whether the signal is pending for the process (not yet handled): its bit in ShdPnd.
bool Pending(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("ShdPnd:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// The child's private folder goes into a folder of the case's own.
Ending RunChild(const Case& c) {
    std::string tmp = (std::filesystem::temp_directory_path() / "quit-test-XXXXXX").string();
    if (!::mkdtemp(tmp.data())) return {-4, {}};
    int blocked[2], ready[2], told[2];
    if (::pipe(blocked) != 0 || ::pipe(ready) != 0 || ::pipe(told) != 0) return {-2, {}};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(told[0]);
        said = told[1];
        int argc = 1;
        char name[] = "quit-test";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        player::QuitOnSignals(app, c.grace);
        ::setenv("TMPDIR", tmp.c_str(), 1);
        player::PrivateFolder folder("quit-test");
        c.body(blocked[0], [&] {
            const char byte = 1;
            [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
        });
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(told[1]);
    Ending ending;
    char byte;
    if (::read(ready[0], &byte, 1) != 1) return {-3, {}};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Each signal once the one before was handled: two pending together are one.
    for (int i = 0; i < c.sent; ++i) {
        ::kill(pid, c.signal);
        while (Pending(pid, c.signal) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int status = 0;
    bool ended = true;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ended = false;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended) ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    while (::read(told[0], &byte, 1) == 1) ending.said += byte;
    for (int fd : {blocked[0], blocked[1], ready[0], told[0]}) ::close(fd);
    ending.folderLeft = !std::filesystem::is_empty(tmp);
    std::filesystem::remove_all(tmp);
    return ending;
}

TEST(QuitOnSignals, EndsAtTheLoopsTurnOrByItsWatchdogWithItsFolderRemovedOrAtOnceWhenSignalledTwice) {
    const auto execLoop = [](int, const std::function<void()>& ready) {
        Held held;
        QTimer::singleShot(0, ready);
        QCoreApplication::exec();
    };
    const Case cases[] = {
        {"loop free", SIGTERM, 1, execLoop, 128 + SIGTERM, "", false},
        {"interrupted", SIGINT, 1, execLoop, 128 + SIGINT, "", false},
        {"hung up", SIGHUP, 1, execLoop, 128 + SIGHUP, "", false},
        {"in a message box's own loop", SIGTERM, 1,
         [](int, const std::function<void()>& ready) {
             Held held;
             QEventLoop box;
             QTimer::singleShot(0, ready);
             box.exec();
         },
         128 + SIGTERM, "", false},
        {"a worker blocked for good", SIGTERM, 1,
         [](int blocked, const std::function<void()>& ready) {
             std::thread worker([blocked] { BlockForGood(blocked); });
             QTimer::singleShot(0, ready);
             QCoreApplication::exec();
             worker.join();
         },
         128 + SIGTERM, "", false},
        // The watchdog ends the process where it stands.
        {"main thread blocked", SIGTERM, 1,
         [](int blocked, const std::function<void()>& ready) {
             Held held;
             ready();
             BlockForGood(blocked);
         },
         128 + SIGTERM, "", false},
        {"main thread at work that never looks at the flag", SIGHUP, 1,
         [](int, const std::function<void()>& ready) {
             Held held;
             ready();
             for (std::atomic<unsigned long> spin = 0;;) spin.fetch_add(1, std::memory_order_relaxed);
         },
         128 + SIGHUP, "", false},
        {"main thread blocked, signalled twice", SIGINT, 2,
         [](int blocked, const std::function<void()>& ready) {
             ready();
             BlockForGood(blocked);
         },
         128 + SIGINT, "", true, std::chrono::hours(1)},
    };
    for (const Case& c : cases) {
        const Ending ending = RunChild(c);
        EXPECT_EQ(ending.status, c.status) << c.name;
        EXPECT_EQ(ending.said, c.said) << c.name;
        EXPECT_EQ(ending.folderLeft, c.folderLeft) << c.name;
    }
}

}  // namespace
