/*
 * Copies what Qt reports about each screen into plain records. The list constructor and FromWindow
 * both go through FromMonitor, which resets the record first, so a null screen leaves it empty.
 */
#include "Libraries/mfcgdi/MonitorList.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {
RECT ToRect(const QRect& r) {
    // Right and bottom are exclusive, so they come from width and height: QRect::right() is one
    // less.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
}  // namespace

void MonitorInfo::FromMonitor(const QScreen* screen) {
    *this = MonitorInfo{};
    if (!screen) return;
    rcMonitor = ToRect(screen->geometry());
    rcWork = ToRect(screen->availableGeometry());
    dwFlags = screen == QGuiApplication::primaryScreen() ? MONITORINFOF_PRIMARY : 0;
    szDevice = screen->name().toStdWString();
    // Trimming drops the space left over when manufacturer or model is empty.
    QString description = (screen->manufacturer() + QLatin1Char(' ') + screen->model()).trimmed();
    deviceString = description.toStdWString();
}

void MonitorInfo::FromWindow(const QWindow* window) {
    const QScreen* screen = window ? window->screen() : nullptr;
    FromMonitor(screen ? screen : QGuiApplication::primaryScreen());
}

MonitorList::MonitorList() {
    for (const QScreen* screen : QGuiApplication::screens()) {
        MonitorInfo info;
        info.FromMonitor(screen);
        push_back(std::move(info));
    }
}

const MonitorList& Monitors() {
    static const MonitorList list;
    return list;
}
