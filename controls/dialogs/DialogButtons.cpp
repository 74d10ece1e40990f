#include "controls/dialogs/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>

#include "controls/dialogs/DialogControls.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

// Qt makes the row's default button the row's focus proxy when the row shows, so that the
// row itself (an unnamed panel to a screen reader) counts as focused whenever that button
// is, and is said before it. Here each button takes the focus alone.
class ButtonRow : public QDialogButtonBox {
  public:
    using QDialogButtonBox::QDialogButtonBox;

  protected:
    bool event(QEvent* event) override {
        const bool handled = QDialogButtonBox::event(event);
        if (event->type() == QEvent::Show) setFocusProxy(nullptr);
        return handled;
    }
};

}  // namespace

QDialogButtonBox* AddOkCancelButtons(QDialog* dialog, bool withCancel) {
    auto* buttons = new ButtonRow(dialog);
    QPushButton* ok = AddButton(dialog, IDOK, L"OK");
    ok->setDefault(true);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    if (withCancel) buttons->addButton(AddButton(dialog, IDCANCEL, L"Cancel"), QDialogButtonBox::RejectRole);
    buttons->setFocusProxy(nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
