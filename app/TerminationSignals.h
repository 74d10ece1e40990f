#pragma once
// SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl-C) close the program the way its
// window's close does, from the event loop, so its settings are saved. A signal that comes
// before the loop runs is acted on as soon as it does.

#include <functional>

// Call once, with a widget application, before the event loop runs.
void CloseOnTerminationSignals(std::function<void()> close);
