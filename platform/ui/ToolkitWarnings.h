#pragma once
// Qt's own warnings (a damaged picture's decoder, a font without OpenType support, the
// runtime folder it chose, the platform plugin's and the sound system's notes) are nothing
// the user of a program can act on: the programs that call this keep them off stderr, where
// only their own lines go. Critical and fatal ones still show (a fatal one ends the program).
// Header only: tools that make no widget application use it too.

#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace toolkit_warnings {
inline QtMessageHandler passedTo = nullptr;

inline void PassOnlyGrave(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtCriticalMsg && type != QtFatalMsg) return;
    if (passedTo)
        passedTo(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}
}  // namespace toolkit_warnings

// Call once, before the application object is made (its start-up messages go here too).
inline void KeepToolkitWarningsOff() {
    toolkit_warnings::passedTo = qInstallMessageHandler(toolkit_warnings::PassOnlyGrave);
}
