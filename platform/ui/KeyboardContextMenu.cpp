/*
 * Turns Shift+F10 into a keyboard context-menu event for the focused widget. An event filter on
 * the application sees key events before their receivers do; it claims the shortcut query first
 * and answers the key press that follows.
 */
#include "platform/ui/KeyboardContextMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

bool IsShiftF10(const QKeyEvent* key) {
    // The modifiers must equal Shift, so Ctrl+Shift+F10 stays free for other uses.
    return key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
}

class ShiftF10Filter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* target = QApplication::focusWidget();
        // Once, for the control the key is for; the window's copy of the event passes.
        if (!IsShiftF10(key) || !target || watched != target || QApplication::activePopupWidget())
            return false;
        // No shortcut of the window takes the key from the control.
        if (type == QEvent::ShortcutOverride) {
            // An accepted override makes Qt deliver the key as an ordinary press, which comes back
            // to this filter and opens the menu below.
            key->accept();
            return true;
        }
        // Repeats of a held key and presses on a disabled control open nothing, yet are still
        // consumed.
        if (!key->isAutoRepeat() && target->isEnabled()) {
            const QPoint at = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at),
                                   key->modifiers());
            QCoreApplication::sendEvent(target, &menu);
        }
        return true;
    }
};

}  // namespace

void InstallKeyboardContextMenu() {
    QCoreApplication* app = QCoreApplication::instance();
    static QPointer<ShiftF10Filter> filter;
    // The application owns the filter, and the QPointer turns null when it is destroyed, so a
    // later application gets a filter of its own.
    if (!app || (filter && filter->parent() == app)) return;
    filter = new ShiftF10Filter(app);
    app->installEventFilter(filter);
}
