#pragma once
// "Apply to All Options" of the text-and-graphics page: whether the page's objects are added
// to the other slides' objects or replace them, and whether only the selected objects go.
// The caller reads the two choices after OK.

#include "controls/dialogs/TipDialog.h"

class CDlgApplyAllTAG : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 453;
    enum Id {
        kAddId = 1009,
        kReplaceId = 1010,
        kSelectedOnlyId = 1006,
    };

    explicit CDlgApplyAllTAG(QWidget* parent = nullptr);

    bool replaceObjects = false;  // false: add
    bool selectedOnly = false;

  protected:
    void DoDataExchange(DataExchange& dx) override;
};
