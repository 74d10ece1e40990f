#pragma once
// SIGINT, SIGTERM and SIGHUP end the application's event loop instead of the process, so
// that what the program cleans up at exit (the extracted show) is cleaned up then too.

#include <atomic>

class QCoreApplication;

namespace player {

// Call once, after the application object exists.
void QuitOnSignals(QCoreApplication& app);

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
