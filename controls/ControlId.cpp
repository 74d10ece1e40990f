/*
 * Keeps control ids and scope marks as dynamic properties on the widgets, so any widget can carry
 * them without a subclass, and searches a widget tree by them. GetDlgItem reads both on its way
 * down: the id decides a match, the scope mark decides whether the search goes deeper.
 */
#include "controls/ControlId.h"

#include <deque>

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kControlScopeProperty = "controlScope";
}

void SetControlId(QWidget* widget, int id) {
    if (widget) widget->setProperty(kControlIdProperty, id);
}

int GetControlId(const QWidget* widget) {
    return widget ? widget->property(kControlIdProperty).toInt() : 0;
}

void MarkControlScope(QWidget* widget) {
    if (widget) widget->setProperty(kControlScopeProperty, true);
}

bool IsControlScope(const QWidget* widget) {
    return widget && widget->property(kControlScopeProperty).toBool();
}

QWidget* GetDlgItem(const QWidget* dialog, int id) {
    if (!dialog) return nullptr;
    // Breadth first, so that a direct child wins over a nested control of the same id.
    std::deque<const QWidget*> pending{dialog};
    while (!pending.empty()) {
        const QWidget* parent = pending.front();
        pending.pop_front();
        for (QObject* child : parent->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget || widget->isWindow()) continue;
            // The isValid test keeps widgets without an id from matching a search for id 0, since
            // GetControlId gives 0 for them too.
            if (widget->property(kControlIdProperty).isValid() && GetControlId(widget) == id) return widget;
            if (!IsControlScope(widget)) pending.push_back(widget);
        }
    }
    return nullptr;
}
