#pragma once
// Making a program's widget application where there may be no display. Without one, Qt's
// platform plugin ends the process with SIGABRT and a hint about reinstalling; here the
// program says in one line what is missing and ends with status 1:
//   halvex: needs a display: set DISPLAY or WAYLAND_DISPLAY
//   halvex: cannot open the display: could not connect to display :7
// The messages of a start that works reach Qt's message handler unchanged, after it.

#include <memory>

// Between the two calls Qt's messages are held back, and a fatal one (no platform plugin
// could start) ends the process as above. `program` must outlive the calls.
void BeginApplicationStart(const char* program);
void EndApplicationStart();

// An application of type App (QApplication or a subclass) made from argc and argv, which it
// keeps referring to, with its pop-ups on the accessibility bus (PopupAccessibility.h); the
// process ends instead when no display can be opened.
template <class App>
std::unique_ptr<App> MakeApplicationOrExit(const char* program, int& argc, char** argv) {
    BeginApplicationStart(program);
    auto application = std::make_unique<App>(argc, argv);
    EndApplicationStart();
    return application;
}
