#pragma once
// The magnification slider: position p stands for 100 + 4p percent (0 to 100 gives
// 100 % to 500 %).

#include "controls/fields/BuddySlider.h"

class CZoomSlider : public CBuddySlider {
    Q_OBJECT

  public:
    explicit CZoomSlider(QWidget* parent = nullptr);
    // "%3d %%" of 100 + 4p.
    std::wstring FormatValue(int position) const override;
};
