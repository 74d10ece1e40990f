/*
 * Forwards a button's toggled signal to a callback, after dropping what a load sets and the
 * unchecking half of a switch between exclusive buttons.
 */
#include "controls/dialogs/CheckChange.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include "controls/dialogs/DataExchange.h"

namespace {

bool Exclusive(const QAbstractButton* button) {
    // A button in a group follows the group's setting; its own autoExclusive counts only without
    // one.
    if (const QButtonGroup* group = button->group()) return group->exclusive();
    return button->autoExclusive();
}

}  // namespace

void OnCheckChanged(QAbstractButton* button, QObject* context, std::function<void()> changed) {
    QObject::connect(button, &QAbstractButton::toggled, context,
                     [button, changed = std::move(changed)](bool checked) {
                         if (DataExchangeHost::LoadRunning()) return;
                         if (!checked && Exclusive(button)) return;
                         changed();
                     });
}
