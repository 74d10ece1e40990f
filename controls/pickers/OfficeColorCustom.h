#pragma once
// A colour picker whose first menu item, "More Colors...", opens the colour dialog on the
// shown colour with the picker's own 16 custom colours (all white at first).

#include <array>

#include "controls/pickers/OfficeColorPicker.h"

class COfficeColorCustom : public COfficeColorPicker {
    Q_OBJECT
  public:
    static constexpr int kMoreColorsCommand = 1;

    explicit COfficeColorCustom(QWidget* parent = nullptr);

    // Position 0 runs the colour dialog: OK commits the choice and reports it when it
    // changed the colour; Cancel restores the committed colour. Other positions go to the base.
    void OnMenuItem(int position) override;

    const std::array<COLORREF, 16>& CustomColours() const { return customColours_; }
    void SetCustomColours(const std::array<COLORREF, 16>& colours) { customColours_ = colours; }

  private:
    std::array<COLORREF, 16> customColours_;
};
