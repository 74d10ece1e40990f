/*
 * Copies the wheel setting from Qt into the machine description, raising negative values to 0
 * before the unsigned cast.
 */
#include "support/gui/DesktopSettings.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <algorithm>

#include "support/SystemInfo.h"

void ReadDesktopSettings(SystemInfo& info) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    info.wheelScrollLines = DWORD(std::max(0, QGuiApplication::styleHints()->wheelScrollLines()));
}
