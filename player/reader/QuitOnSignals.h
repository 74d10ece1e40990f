#pragma once
// SIGINT, SIGTERM and SIGHUP end the application's event loop instead of the process, so
// that what the program cleans up at exit (the extracted show) is cleaned up then too. A
// program that cannot get there (a thread blocked in a read that never returns, a worker
// its exit waits for) ends all the same: a grace period after the first signal, or at
// once on a second, the process exits with the signal's status; the next start clears
// what it left.

#include <atomic>

class QCoreApplication;

namespace player {

// Seconds a signalled program has to end on its own.
constexpr unsigned kQuitGraceSeconds = 10;

// Call once, after the application object exists.
void QuitOnSignals(QCoreApplication& app, unsigned graceSeconds = kQuitGraceSeconds);

// True once a signal has ended an event loop. A signal that arrives while a start-up message
// box runs its own loop closes only the box, so the program asks before it opens its window.
bool QuitSignalled();

// Set by the signal handler itself, at once: work that runs long inside one turn of the event
// loop (a movie's script) looks at it to end early.
const std::atomic<bool>& QuitRequested();

// The exit status of a program ended by one of those signals.
constexpr int kQuitSignalStatus = 128 + 15;

// Runs the application's event loop, unless a signal already ended one (a message box's
// before the loop began): QCoreApplication::exec starts afresh and would run on.
int ExecUnlessQuit();

}  // namespace player
