#pragma once
// Context help: dialogs, pages and sub-dialogs hand F1 and the tip panel's "more..." link
// to the program's handler with the template id of the dialog or page and the id of the
// control (a sub-dialog's template id for anything inside it). The main window installs
// the handler that opens the help page; without one nothing happens.

#include <functional>

class QWidget;

using ContextHelpHandler = std::function<void(int templateId, int controlId)>;

// Returns the previous handler; an empty handler removes it.
ContextHelpHandler SetContextHelpHandler(ContextHelpHandler handler);

// Help for the widget that has the focus, or for `from` when the focus is elsewhere: the
// nearest dialog or page gives the template id, the focused control or the sub-dialog
// around it the control id. False when no dialog or page encloses it.
bool RequestContextHelp(QWidget* from);
// Help for a dialog or page as a whole (control id 0).
void RequestDialogHelp(int templateId);

// What dialogs, pages and sub-dialogs tell about themselves.
class HelpIdentity {
  public:
    virtual ~HelpIdentity() = default;
    virtual int HelpTemplateId() const = 0;
    // Dialogs and pages are the context; sub-dialogs stand for their controls.
    virtual bool IsHelpContext() const = 0;
};
