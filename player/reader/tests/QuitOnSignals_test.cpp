// A signalled player ends even when it cannot get back to its event loop: a child process
// installs the handlers, blocks as a reader of a FIFO without a writer would, and is sent
// SIGTERM; it must exit with the signal's status within a generous bound.
#include "player/reader/QuitOnSignals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace {

// Blocks the calling thread for good: a read of a pipe nobody writes.
void BlockForGood(int fd) {
    char byte;
    while (::read(fd, &byte, 1) != 0) {
    }
}

struct Case {
    const char* name;
    int sent;  // SIGTERMs sent one after the other
    // Runs in the child once the handlers are in place; ready() says so to the parent.
    std::function<void(QCoreApplication&, int blocked, const std::function<void()>& ready)> body;
};

// The child's exit status, or -1 when it did not end within the bound (it is killed then).
int RunChild(const Case& c) {
    int blocked[2], ready[2];
    if (::pipe(blocked) != 0 || ::pipe(ready) != 0) return -2;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        int argc = 1;
        char name[] = "quit-test";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        player::QuitOnSignals(app, 1);
        c.body(app, blocked[0], [&] {
            const char byte = 1;
            [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
        });
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte;
    if (::read(ready[0], &byte, 1) != 1) return -3;
    for (int i = 0; i < c.sent; ++i) ::kill(pid, SIGTERM);
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(blocked[0]);
    ::close(blocked[1]);
    ::close(ready[0]);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

TEST(QuitOnSignals, EndsTheProgramEvenWhenAThreadIsBlocked) {
    const Case cases[] = {
        {"loop free", 1,
         [](QCoreApplication&, int, const std::function<void()>& ready) {
             QTimer::singleShot(0, ready);
             ::_exit(player::ExecUnlessQuit());
         }},
        {"main thread blocked", 1,
         [](QCoreApplication&, int blocked, const std::function<void()>& ready) {
             ready();
             BlockForGood(blocked);
         }},
        {"main thread blocked, signalled twice", 2,
         [](QCoreApplication&, int blocked, const std::function<void()>& ready) {
             ready();
             BlockForGood(blocked);
         }},
        {"exit waits for a blocked worker", 1,
         [](QCoreApplication&, int blocked, const std::function<void()>& ready) {
             std::thread worker([blocked] { BlockForGood(blocked); });
             QTimer::singleShot(0, ready);
             player::ExecUnlessQuit();
             worker.join();
         }},
    };
    for (const Case& c : cases) EXPECT_EQ(RunChild(c), player::kQuitSignalStatus) << c.name;
}

}  // namespace
