#pragma once
// "Snap Grid Settings": the spacing (10 to 100 pixels each way), colour and transparency of
// the canvas's snap grid. The colour is 0xAARRGGBB with the alpha as opacity; the slider
// shows transparency in percent. The caller reads the values after OK.

#include <cstdint>

#include "controls/dialogs/TipDialog.h"

class CDlgSnapGridSettings : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 495;
    enum Id {
        kHorizontalId = 1001,
        kHorizontalSpinId = 1023,
        kVerticalId = 1004,
        kVerticalSpinId = 1024,
        kColourId = 1016,
        kTransparencyId = 1068,
        kTransparencyValueId = 1197,
    };
    static constexpr int kMinSpacing = 10;   // pixels
    static constexpr int kMaxSpacing = 100;  // pixels

    CDlgSnapGridSettings(int horizontalSpacing, int verticalSpacing, std::uint32_t argb,
                         QWidget* parent = nullptr);

    int HorizontalSpacing() const { return horizontal_; }
    int VerticalSpacing() const { return vertical_; }
    std::uint32_t Colour() const { return colour_; }  // 0xAARRGGBB

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    void Step(int editId, int delta);

    int horizontal_;
    int vertical_;
    std::uint32_t colour_;
};

// The slider's transparency (0..100 %) for an opacity (0..255) and back, both truncated.
int TransparencyFromOpacity(int opacity);
int OpacityFromTransparency(int transparency);
