/*
 * Keeps the main window in one function-local QPointer, which the getter and setter share.
 */
#include "controls/MainWindow.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget>& Current() {
    static QPointer<QWidget> window;
    return window;
}
}  // namespace

QWidget* GetMainWindow() {
    return Current().data();
}

void SetMainWindow(QWidget* window) {
    Current() = window;
}
