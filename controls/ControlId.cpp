#include "controls/ControlId.h"

#include <QVariant>
#include <QWidget>

void SetControlId(QWidget* widget, int id) {
    if (widget) widget->setProperty(kControlIdProperty, id);
}

int GetControlId(const QWidget* widget) {
    return widget ? widget->property(kControlIdProperty).toInt() : 0;
}

QWidget* GetDlgItem(const QWidget* dialog, int id) {
    if (!dialog) return nullptr;
    for (QObject* child : dialog->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget->property(kControlIdProperty).isValid() && GetControlId(widget) == id)
            return widget;
    }
    return nullptr;
}
