#pragma once
// The mail editor of a "Send Mail" action: recipients, subject and message, the subject and
// message taking text-variable tokens.

#include "content/MouseAction.h"
#include "controls/dialogs/TipDialog.h"

class CDlgSendMail : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 425;
    enum Id { kToId = 1001, kMessageId = 1003, kCcId = 1004, kBccId = 1005, kSubjectId = 1055 };

    explicit CDlgSendMail(QWidget* parent = nullptr);

    // Set before running; read after OK.
    MailLink mail;

  protected:
    void DoDataExchange(DataExchange& dx) override;
};
