#include "player/reader/QuitOnSignals.h"

#include <semaphore.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "player/reader/PrivateFolder.h"

namespace player {

namespace {

// Seconds after the first signal at which the process exits even when the watchdog could not
// end it (a folder on a disk that does not answer).
constexpr unsigned kLastResortSeconds = 10;

int signalPipe[2] = {-1, -1};
std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
volatile std::sig_atomic_t first = SIGTERM;  // the signal that came first
// When it came: CLOCK_MONOTONIC's nanoseconds.
std::atomic<std::int64_t> signalledAt{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "set from a signal handler");
sem_t wakeWatchdog;
bool watching = false;
std::chrono::milliseconds grace = kQuitGrace;
unsigned lastResortAlone = 1;  // the grace in whole seconds, for a program without a watchdog

// Held by the thread that ends the program, from then on: the other one waits for the end.
std::mutex ending;

std::int64_t MonotonicNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The last resort, or a second signal: nothing more is waited for.
void EndNow(int) {
    ::_exit(128 + first);
}

void OnSignal(int signal) {
    if (requested.exchange(true, std::memory_order_relaxed)) EndNow(0);
    first = signal;
    signalledAt = MonotonicNanoseconds();
    ::alarm(watching ? kLastResortSeconds : lastResortAlone);
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
    if (watching) ::sem_post(&wakeWatchdog);
}

[[noreturn]] void End(bool flush) {
    ending.lock();  // never let go: the process ends
    RemoveLivePrivateFolders();
    // The watchdog leaves the streams alone: the main thread, held where it stands, may hold
    // their locks.
    if (flush) std::fflush(nullptr);
    std::_Exit(128 + first);
}

// Waits for the first signal, then the grace period from it; the main thread, had it got
// back to its loop, would have ended the program by then.
void Watch() {
    while (::sem_wait(&wakeWatchdog) != 0) {
    }
    const std::int64_t due = signalledAt.load() + std::chrono::nanoseconds(grace).count();
    const timespec until{static_cast<time_t>(due / 1'000'000'000), static_cast<long>(due % 1'000'000'000)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    End(false);
}

}  // namespace

void QuitOnSignals(QCoreApplication& app, std::chrono::milliseconds graceTime) {
    grace = graceTime;
    lastResortAlone =
        static_cast<unsigned>(std::max<std::chrono::milliseconds::rep>(1, (grace.count() + 999) / 1000));
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { End(true); });
    if (::sem_init(&wakeWatchdog, 0, 0) == 0) {
        // The signals go to the other threads: the watchdog only waits.
        sigset_t all, before;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &before);
        try {
            std::thread(Watch).detach();
            watching = true;
        } catch (const std::system_error&) {
            // No thread to spare: the last resort, after the grace period, ends a main thread
            // held elsewhere, the folders left for the next start.
        }
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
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

const std::atomic<bool>& QuitRequested() {
    return requested;
}

}  // namespace player
