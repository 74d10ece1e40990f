/*
 * Carries signals into the event loop through a pipe: the handler writes one byte, and a notifier
 * on the read end runs the callback as ordinary code, free of a signal handler's limits.
 */
#include "app/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace {
int pipeEnds[2] = {-1, -1};

void OnSignal(int) {
    // write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}
}  // namespace

void CloseOnTerminationSignals(std::function<void()> close) {
    // The pipe has to exist before the handlers are installed. Being non-blocking, it cannot stall
    // the handler when full, and it lets the read loop end when empty.
    if (pipeEnds[0] >= 0 || ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [close] {
        char buffer[16];
        // Drains the pipe, so several signals waiting together lead to one close.
        while (::read(pipeEnds[0], buffer, sizeof buffer) > 0) {
        }
        close();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}
