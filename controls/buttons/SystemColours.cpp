/*
 * Turns the buttons' colour roles into concrete colours. Nothing is cached here, so a palette
 * change shows on the next call, but callers that keep pictures made from these colours must
 * rebuild them.
 */
#include "controls/buttons/SystemColours.h"

#include <QGuiApplication>
#include <QPalette>

QColor GetSysColour(SysColour which) {
    // The cast fails both with no application object and with a console-only one;
    // QGuiApplication's palette is then not consulted and the fixed colours below apply.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QPalette palette = QGuiApplication::palette();
        switch (which) {
            case SysColour::ButtonFace:
                return palette.color(QPalette::Button);
            case SysColour::ButtonText:
                return palette.color(QPalette::ButtonText);
            case SysColour::Highlight3D:
                return palette.color(QPalette::Light);
            case SysColour::Shadow3D:
                return palette.color(QPalette::Dark);
            case SysColour::DarkShadow3D:
                return palette.color(QPalette::Shadow);
        }
    }
    switch (which) {
        case SysColour::ButtonFace:
            return QColor(0xC0, 0xC0, 0xC0);
        case SysColour::ButtonText:
            return QColor(0, 0, 0);
        case SysColour::Highlight3D:
            return QColor(0xFF, 0xFF, 0xFF);
        case SysColour::Shadow3D:
            return QColor(0x80, 0x80, 0x80);
        case SysColour::DarkShadow3D:
            return QColor(0x40, 0x40, 0x40);
    }
    return QColor(0, 0, 0);
}

COLORREF GetSysColourRef(SysColour which) {
    const QColor c = GetSysColour(which);
    // A COLORREF has no alpha, so any transparency of the palette colour is dropped.
    return RGB(c.red(), c.green(), c.blue());
}
