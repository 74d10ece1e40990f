#pragma once
// The shape's panel (template 431, "Shape"): "Lock shape" (1006, category 0) and its
// background (over 1212).

#include "dialogs/objects/SubDlgTAGProps.h"

class CSubDlgTAGShapeProps : public CSubDlgTAGProps {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 431;
    static constexpr int kLockId = 1006;

    CSubDlgTAGShapeProps(const TagPropsContext& context, QWidget* parent);

  protected:
    void ExchangeObject(DataExchange& dx) override;
};
