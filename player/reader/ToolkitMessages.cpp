/*
 * Drops Qt's debug, info and warning messages and passes critical and fatal ones to the handler
 * installed before.
 */
#include "player/reader/ToolkitMessages.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace player {

namespace {
QtMessageHandler toolkitHandler = nullptr;

void PassOnlyGrave(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtCriticalMsg && type != QtFatalMsg) return;
    if (toolkitHandler)
        toolkitHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}
}  // namespace

// Call once: a second call would make PassOnlyGrave its own successor.
void KeepToolkitWarningsOff() {
    toolkitHandler = qInstallMessageHandler(PassOnlyGrave);
}

}  // namespace player
