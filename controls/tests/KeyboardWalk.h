#pragma once
// A window as a keyboard and screen-reader user meets it: the controls that take the focus
// from Tab, each with the name a screen reader says (its text, or its label's).

#include <QAccessible>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "controls/ControlId.h"

// The controls inside the window that Tab can reach, in the order Tab visits them (shown
// ones; disabled ones too, which Tab reaches once they are enabled). A control's inner
// editor that the control hands its focus to counts as the control.
inline std::vector<QWidget*> TabStops(QWidget* window) {
    std::vector<QWidget*> stops;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!window->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window)) continue;
        QWidget* owner = w->parentWidget();
        if (owner && owner->focusProxy() == w && (owner->focusPolicy() & Qt::TabFocus)) continue;
        stops.push_back(w);
    }
    return stops;
}

inline QString AccessibleNameOf(QWidget* widget) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
    return node ? node->text(QAccessible::Name) : QString();
}

// The tab stops a screen reader could not name, as "class #id" each.
inline std::vector<std::string> UnnamedTabStops(QWidget* window) {
    std::vector<std::string> unnamed;
    for (QWidget* w : TabStops(window))
        if (AccessibleNameOf(w).trimmed().isEmpty())
            unnamed.push_back(std::string(w->metaObject()->className()) + " #" + std::to_string(GetControlId(w)));
    return unnamed;
}
