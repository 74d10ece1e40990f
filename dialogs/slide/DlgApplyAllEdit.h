#pragma once
// "Apply to All Options" of the edit page: which of its settings go to the other slides.
// The caller reads the four choices after OK.

#include "controls/dialogs/TipDialog.h"

class CDlgApplyAllEdit : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 454;
    enum Id {
        kMarginsId = 1006,
        kAdjustmentsId = 1041,
        kRotationId = 1034,
        kIndexId = 1007,
    };

    explicit CDlgApplyAllEdit(QWidget* parent = nullptr);

    bool applyMargins = false;
    bool applyAdjustments = false;  // brightness, contrast and saturation
    bool applyRotation = false;
    bool applyIncludeInIndex = false;

  protected:
    void DoDataExchange(DataExchange& dx) override;
};
