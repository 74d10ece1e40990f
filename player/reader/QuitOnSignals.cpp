#include "player/reader/QuitOnSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace player {

namespace {
int signalPipe[2] = {-1, -1};
std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
volatile std::sig_atomic_t first = SIGTERM;  // the signal that came first
unsigned grace = kQuitGraceSeconds;
std::function<void()> cleanup;

// The grace period ran out, or a second signal came: nothing more is waited for.
void EndNow(int) {
    ::_exit(128 + first);
}

void OnSignal(int signal) {
    if (requested.exchange(true, std::memory_order_relaxed)) EndNow(0);
    first = signal;
    ::alarm(grace);
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
}

[[noreturn]] void EndOnSignal() {
    if (cleanup) cleanup();
    std::fflush(nullptr);
    std::_Exit(128 + first);
}
}  // namespace

void QuitOnSignals(QCoreApplication& app, unsigned graceSeconds) {
    grace = graceSeconds;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { EndOnSignal(); });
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

void SetQuitCleanup(std::function<void()> action) {
    cleanup = std::move(action);
}

const std::atomic<bool>& QuitRequested() {
    return requested;
}

}  // namespace player
