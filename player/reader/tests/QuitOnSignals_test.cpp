// A signalled player ends as soon as an event loop has its turn, with its cleanup done and
// nothing else taken apart; when it cannot get back to a loop it ends all the same. Each
// case is a child process that installs the handlers and is sent signals; it must exit with
// the signal's status within a generous bound, and tells through a pipe what ran on its way
// out: 'c' the cleanup, 'd' the destructor of an object of the running code.
#include "player/reader/QuitOnSignals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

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
};

struct Ending {
    int status = -1;  // -1: it did not end within the bound (it is killed then)
    std::string said;
};

Ending RunChild(const Case& c) {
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
        player::QuitOnSignals(app, 1);
        player::SetQuitCleanup([] { Say('c'); });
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
    for (int i = 0; i < c.sent; ++i) ::kill(pid, c.signal);
    int status = 0;
    bool ended = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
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
    return ending;
}

TEST(QuitOnSignals, EndsAtTheLoopsTurnWithItsCleanupOrAtOnceWhenItCannotGetThere) {
    const auto execLoop = [](int, const std::function<void()>& ready) {
        Held held;
        QTimer::singleShot(0, ready);
        QCoreApplication::exec();
    };
    const Case cases[] = {
        {"loop free", SIGTERM, 1, execLoop, 128 + SIGTERM, "c"},
        {"interrupted", SIGINT, 1, execLoop, 128 + SIGINT, "c"},
        {"hung up", SIGHUP, 1, execLoop, 128 + SIGHUP, "c"},
        {"in a message box's own loop", SIGTERM, 1,
         [](int, const std::function<void()>& ready) {
             Held held;
             QEventLoop box;
             QTimer::singleShot(0, ready);
             box.exec();
         },
         128 + SIGTERM, "c"},
        {"a worker blocked for good", SIGTERM, 1,
         [](int blocked, const std::function<void()>& ready) {
             std::thread worker([blocked] { BlockForGood(blocked); });
             QTimer::singleShot(0, ready);
             QCoreApplication::exec();
             worker.join();
         },
         128 + SIGTERM, "c"},
        // The grace period, then the process ends where it stands.
        {"main thread blocked", SIGTERM, 1,
         [](int blocked, const std::function<void()>& ready) {
             Held held;
             ready();
             BlockForGood(blocked);
         },
         128 + SIGTERM, ""},
        {"main thread blocked, signalled twice", SIGINT, 2,
         [](int blocked, const std::function<void()>& ready) {
             ready();
             BlockForGood(blocked);
         },
         128 + SIGINT, ""},
    };
    for (const Case& c : cases) {
        const Ending ending = RunChild(c);
        EXPECT_EQ(ending.status, c.status) << c.name;
        EXPECT_EQ(ending.said, c.said) << c.name;
    }
}

}  // namespace
