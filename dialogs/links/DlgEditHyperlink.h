#pragma once
// The hyperlink editor: the address split into a link kind with its method and a location,
// the target window, and Test, which opens the address (its variables expanded for the
// slide when there is one) with the user's browser or mail program. Only web and mail
// addresses are opened; any other address is refused with a message.

#include "content/MouseAction.h"
#include "controls/dialogs/TipDialog.h"
#include "dialogs/links/HyperlinkUrl.h"

class TextVariableSlide;

class CDlgEditHyperlink : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 423;
    enum Id { kLocationId = 1001, kKindId = 1002, kMethodId = 1005, kTargetId = 1012, kTestId = 1016 };

    // slide: whose values the test gives the address's variables; null for none.
    explicit CDlgEditHyperlink(QWidget* parent, const TextVariableSlide* slide = nullptr);

    // Set before running; read after OK.
    Hyperlink link;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    void OnKindChosen();
    void OnTest();
    void EnableMethod();

    const TextVariableSlide* slide_;
    HyperlinkParts parts_;
};
