#pragma once
// SIGINT, SIGTERM and SIGHUP end the program as soon as its event loop has a turn (the
// running tick returns, a message box's loop included), without taking anything apart: a
// movie of a hundred thousand clips takes seconds to let go of. What must outlast the
// program is on disk before then (settings are written as they change, a movie's shared
// objects when it flushes them; those it has not flushed are not written, as a killed Flash
// Player writes none), so only what the program asks for itself is done (removing the
// extracted show). A program that cannot get there (a thread blocked in a read that never
// returns) ends all the same: a grace period after the first signal, or at once on a second,
// the process exits; the next start clears what it left. The exit status is 128 and the
// number of the first signal, as a shell reports a program that a signal ended.

#include <atomic>
#include <functional>

class QCoreApplication;

namespace player {

// Seconds a signalled program has to end on its own.
constexpr unsigned kQuitGraceSeconds = 10;

// Call once, after the application object exists.
void QuitOnSignals(QCoreApplication& app, unsigned graceSeconds = kQuitGraceSeconds);

// Runs on the main thread just before a signalled program ends; replaces the one set before.
void SetQuitCleanup(std::function<void()> cleanup);

// Set by the signal handler itself, at once: work that runs long inside one turn of the event
// loop (a movie's tick) looks at it to end early.
const std::atomic<bool>& QuitRequested();

}  // namespace player
