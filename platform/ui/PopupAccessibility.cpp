/*
 * Replaces the application's accessibility node with one that adds the shown pop-ups after Qt's
 * own children. A factory makes that node when Qt asks for the application's interface, and an
 * event filter reports pop-ups as they are shown and hidden. The list of pop-ups is read anew from
 * Qt's windows at each call, so nothing has to be kept in step, but an index holds only until the
 * next pop-up comes or goes.
 */
#include "platform/ui/PopupAccessibility.h"

#include <mutex>

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// The shown pop-ups' objects, in the order of the application's windows.
QObjectList ShownPopups() {
    QObjectList popups;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->type() != Qt::Popup || !window->isVisible()) continue;
        if (QAccessibleInterface* root = window->accessibleRoot(); root && root->object())
            popups.append(root->object());
    }
    return popups;
}

class ApplicationWithPopups : public QAccessibleApplication {
  public:
    int childCount() const override {
        return QAccessibleApplication::childCount() + int(ShownPopups().size());
    }

    QAccessibleInterface* child(int index) const override {
        const int windows = QAccessibleApplication::childCount();
        // With two ordinary windows and one pop-up, indexes 0 and 1 go to Qt, 2 becomes pop-up 0,
        // and 3 gives null.
        if (index < windows) return QAccessibleApplication::child(index);
        const QObjectList popups = ShownPopups();
        index -= windows;
        return index < popups.size() ? QAccessible::queryAccessibleInterface(popups[index]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const int window = QAccessibleApplication::indexOfChild(child);
        // The inverse of child(): Qt's own children keep their index, and a pop-up's place is
        // moved up by their number. A hidden pop-up is not in the list and gives -1.
        if (window >= 0 || !child) return window;
        const qsizetype popup = ShownPopups().indexOf(child->object());
        return popup < 0 ? -1 : QAccessibleApplication::childCount() + int(popup);
    }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (object && object == QCoreApplication::instance()) return new ApplicationWithPopups;
    // Null leaves other objects to Qt's remaining factories.
    return nullptr;
}

// Tells the bus that a pop-up came or went, as it is told of other windows' children.
class PopupWatcher : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Hide) && QAccessible::isActive()) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow() && widget->windowType() == Qt::Popup) {
                QAccessibleEvent changed(
                    widget, type == QEvent::Show ? QAccessible::ObjectCreated : QAccessible::ObjectDestroyed);
                QAccessible::updateAccessibility(&changed);
            }
        }
        // The filter only watches; the event always goes on to the widget.
        return false;
    }
};

void WatchPopups() {
    QCoreApplication* app = QCoreApplication::instance();
    static QPointer<PopupWatcher> watcher;
    if (!app || (watcher && watcher->parent() == app)) return;
    watcher = new PopupWatcher(app);
    app->installEventFilter(watcher);
    // A node made before the factory came stays Qt's own: made again, it is ours.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(app);
    // Deleting the node drops it from Qt's cache, so the next query goes through the factory. The
    // type check keeps a repeated call from throwing away the node that is already right.
    if (node && !dynamic_cast<ApplicationWithPopups*>(node))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(node));
}

}  // namespace

void InstallPopupAccessibility() {
    static std::once_flag once;
    // The factory is registered with Qt for the whole process, not for one application, hence
    // once. It must come before WatchPopups, whose query may itself create the node.
    std::call_once(once, [] { QAccessible::installFactory(Factory); });
    WatchPopups();
}
