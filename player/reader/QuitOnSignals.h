#pragma once
// SIGINT, SIGTERM and SIGHUP end the application's event loop instead of the process, so
// that what the program cleans up at exit (the extracted show) is cleaned up then too.

class QCoreApplication;

namespace player {

// Call once, after the application object exists.
void QuitOnSignals(QCoreApplication& app);

}  // namespace player
