#include "platform/ui/ApplicationStart.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/PopupAccessibility.h"

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

const char* startingProgram = nullptr;
QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> held;

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Why no display opened: the platform plugin's own words (it warns before the fatal message,
// whose text only suggests reinstalling), or that none was named at all.
std::string Reason(const QString& fatal) {
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
        return "needs a display: set DISPLAY or WAYLAND_DISPLAY";
    QString why = fatal.section(QLatin1Char('\n'), 0, 0);
    for (const HeldMessage& m : held) {
        if (m.category.startsWith("qt.qpa")) {
            why = m.text.section(QLatin1Char('\n'), 0, 0);
            break;
        }
    }
    return "cannot open the display: " + why.trimmed().toStdString();
}

void HoldOrExit(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        held.push_back({type, QByteArray(context.category), text});
        return;
    }
    std::fprintf(stderr, "%s: %s\n", startingProgram, Reason(text).c_str());
    std::fflush(stderr);
    // The application is half made: nothing of it may run on the way out.
    std::_Exit(1);
}

}  // namespace

void BeginApplicationStart(const char* program) {
    startingProgram = program;
    held.clear();
    previousHandler = qInstallMessageHandler(HoldOrExit);
}

void EndApplicationStart() {
    InstallPopupAccessibility();
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        if (previousHandler) previousHandler(m.type, context, m.text);
    }
    held.clear();
}
