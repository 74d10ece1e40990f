#include "player/reader/QuitOnSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace player {

static_assert(kQuitSignalStatus == 128 + SIGTERM);

namespace {
int signalPipe[2] = {-1, -1};
bool signalled = false;
std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
unsigned grace = kQuitGraceSeconds;

// The grace period ran out, or a second signal came: nothing more is waited for.
void EndNow(int) {
    ::_exit(kQuitSignalStatus);
}

void OnSignal(int) {
    if (requested.exchange(true, std::memory_order_relaxed)) EndNow(0);
    ::alarm(grace);
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
}
}  // namespace

void QuitOnSignals(QCoreApplication& app, unsigned graceSeconds) {
    grace = graceSeconds;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte;
        [[maybe_unused]] ssize_t n = ::read(signalPipe[0], &byte, 1);
        signalled = true;
        app.exit(kQuitSignalStatus);
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &action, nullptr);
    struct sigaction late = {};
    late.sa_handler = EndNow;
    sigemptyset(&late.sa_mask);
    ::sigaction(SIGALRM, &late, nullptr);
}

bool QuitSignalled() {
    return signalled;
}

const std::atomic<bool>& QuitRequested() {
    return requested;
}

int ExecUnlessQuit() {
    return signalled ? kQuitSignalStatus : QCoreApplication::exec();
}

}  // namespace player
