/*
 * Lays out the mail form and moves its five texts between the controls and mail, one exchange line
 * per field in both directions.
 */
#include "dialogs/links/DlgSendMail.h"

#include <iterator>

#include <QFormLayout>
#include <QLabel>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/links/EditMetaTag.h"

namespace {

constexpr TipEntry kMailTips[] = {{CDlgSendMail::kToId, 361},
                                  {CDlgSendMail::kCcId, 362},
                                  {CDlgSendMail::kBccId, 363},
                                  {CDlgSendMail::kSubjectId, 364},
                                  {CDlgSendMail::kMessageId, 365}};

}  // namespace

CDlgSendMail::CDlgSendMail(QWidget* parent) : CTipDialog(kTemplateId, parent) {
    SetTips(kMailTips, int(std::size(kMailTips)), 360);
    setWindowTitle(QStringLiteral("Send Mail"));
    auto* form = new QFormLayout;
    // The edit is made before its label because AddLabel takes it as an argument. Rows appear in
    // the order of the calls.
    auto addEdit = [&](int id, const wchar_t* label) {
        QLineEdit* edit = AddEdit(this, id);
        form->addRow(AddLabel(this, -1, label, edit), edit);
    };
    addEdit(kToId, L"&To:");
    addEdit(kCcId, L"&Cc:");
    addEdit(kBccId, L"&Bcc:");
    // Subject and message use the token-aware boxes, made directly here, so each needs its id set
    // by hand for the exchange to find it.
    auto* subject = new CEditMetaTag(this);
    SetControlId(subject, kSubjectId);
    form->addRow(AddLabel(this, -1, L"&Subject:", subject), subject);
    auto* message = new CEditMetaTagMultiLine(this);
    SetControlId(message, kMessageId);
    form->addRow(AddLabel(this, -1, L"&Message:", message), message);
    Body()->addLayout(form);
    AddOkCancelButtons();
}

// No check is made here of the addresses or of empty fields.
void CDlgSendMail::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, kToId, mail.to);
    DDX_Text(dx, kCcId, mail.cc);
    DDX_Text(dx, kBccId, mail.bcc);
    DDX_Text(dx, kSubjectId, mail.subject);
    DDX_Text(dx, kMessageId, mail.body);
}
