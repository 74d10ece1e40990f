/*
 * Lets the user name a screen saver and choose its installation, working on a copy of the options
 * so that Cancel leaves the caller's untouched.
 */
#include "publish/dialogs/DlgCreateScreenSaver.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "controls/dialogs/DialogControls.h"
#include "platform/msgbox/MessageBoxHook.h"

// The options are held by reference until OK and must outlive the dialog.
CDlgCreateScreenSaver::CDlgCreateScreenSaver(ScreenSaverOptions& options, QWidget* parent)
    : CTipDialog(kTemplateId, parent, false), result_(options), working_(options) {
    setWindowTitle(QStringLiteral("Create Screen Saver"));
    QLineEdit* name = AddEdit(this, kNameId);
    // Limits typing; DDV_MaxChars tests the same limit again when the field is saved.
    name->setMaxLength(int(kScreenSaverNameMax));
    name->setMinimumWidth(220);
    QLabel* nameLabel = AddLabel(this, -1, L"Screen Saver &Name", name);
    QCheckBox* install = AddCheck(this, kInstallId, L"&Install Screen Saver");
    auto* form = new QFormLayout;
    form->addRow(nameLabel, name);
    form->addRow(install);
    Body()->addLayout(form);
    AddOkCancelButtons();
}

void CDlgCreateScreenSaver::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, kNameId, working_.name);
    DDV_MaxChars(dx, working_.name, int(kScreenSaverNameMax));
    DDX_Check(dx, kInstallId, working_.install);
}

void CDlgCreateScreenSaver::OnOK() {
    // A failed exchange keeps the dialog open with result_ unchanged.
    if (!UpdateData(true)) return;
    result_ = working_;
    EndDialog(IDOK);
}
