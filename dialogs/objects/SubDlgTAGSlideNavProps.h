#pragma once
// The slide-navigation button's panel (template 438, "Slide Navigation"): "Constrain
// Shape" (1006, category 0), "Crop Thumbnail" (1041, category 31), the thumbnail size
// slider (1068, 50 to 100 percent, shown in 1213; category 30) and its background (over
// 1212).

#include "dialogs/objects/SubDlgTAGProps.h"

class CSubDlgTAGSlideNavProps : public CSubDlgTAGProps {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 438;
    static constexpr int kConstrainId = 1006;
    static constexpr int kCropId = 1041;
    static constexpr int kSizeId = 1068;
    static constexpr int kSizeValueId = 1213;

    CSubDlgTAGSlideNavProps(const TagPropsContext& context, QWidget* parent);

  protected:
    void ExchangeObject(DataExchange& dx) override;
};
