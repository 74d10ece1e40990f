/*
 * Keeps one help handler for the whole program and calls it with the ids found by walking up from
 * the focused widget to the enclosing dialog or page.
 */
#include "controls/dialogs/ContextHelp.h"

#include <QApplication>
#include <QWidget>

#include "controls/ControlId.h"

namespace {
ContextHelpHandler& Handler() {
    static ContextHelpHandler handler;
    return handler;
}
}  // namespace

ContextHelpHandler SetContextHelpHandler(ContextHelpHandler handler) {
    std::swap(Handler(), handler);
    return handler;
}

void RequestDialogHelp(int templateId) {
    if (Handler()) Handler()(templateId, 0);
}

bool RequestContextHelp(QWidget* from) {
    QWidget* focused = QApplication::focusWidget();
    QWidget* start = focused && from && from->isAncestorOf(focused) ? focused : from;
    int controlId = GetControlId(start);
    // Each sub-dialog on the way up overwrites the control id, so the outermost one is reported:
    // control 12 in sub-dialog 200 on page 300 gives (300, 200).
    for (QWidget* w = start; w; w = w->parentWidget()) {
        auto* identity = dynamic_cast<HelpIdentity*>(w);
        if (!identity) continue;
        if (identity->IsHelpContext()) {
            if (w == start) controlId = 0;
            if (Handler()) Handler()(identity->HelpTemplateId(), controlId);
            return true;
        }
        controlId = identity->HelpTemplateId();
    }
    return false;
}
