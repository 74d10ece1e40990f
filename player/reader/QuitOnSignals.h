#pragma once
// SIGINT, SIGTERM and SIGHUP end the program as soon as its event loop has a turn (the
// running tick returns, a message box's loop included), without taking anything apart: a
// movie of a hundred thousand clips takes seconds to let go of. What must outlast the
// program is on disk before then (settings are written as they change, a movie's shared
// objects when it flushes them; those it has not flushed are not written, as a killed Flash
// Player writes none), so only what the program asks for itself is done: its private
// folders are removed (`RemoveLivePrivateFolders`). A main thread that does not get back to
// its loop within the grace period after the signal (a step of a movie that never looks at
// the stop flag, a read that never returns) does not hold the program up: a watchdog
// thread, woken by the signal, removes the folders and ends the process where it stands. A
// second signal ends it at once, its folders left for the next start to clear. The exit
// status is 128 and the number of the first signal, as a shell reports a program that a
// signal ended.

#include <atomic>
#include <chrono>

class QCoreApplication;

namespace player {

// Wall time a signalled program's main thread has to get back to its event loop.
constexpr std::chrono::milliseconds kQuitGrace{1000};

// Call once, after the application object exists.
void QuitOnSignals(QCoreApplication& app, std::chrono::milliseconds grace = kQuitGrace);

// Set by the signal handler itself, at once: work that runs long inside one turn of the event
// loop (a movie's tick) looks at it to end early.
const std::atomic<bool>& QuitRequested();

}  // namespace player
