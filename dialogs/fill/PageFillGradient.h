#pragma once
// The "Gradient" page of the "Fill Effects" sheet: a two-colour gradient's colours, their
// transparencies (sliders in percent over the colours' alpha bytes), the shading style and
// one of four variants, each shown as a sample. Edits the sheet's working fill; every
// change makes it a gradient and is reported by fillChanged.

#include <array>

#include "content/FillProps.h"
#include "controls/dialogs/TipSheet.h"

class FillSampleWnd;

class CPageFillGradient : public CTipPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 358;
    static constexpr int kOneColourId = 1010;
    static constexpr int kTwoColoursId = 1011;
    static constexpr int kFromColourId = 1016;
    static constexpr int kToColourId = 1017;
    static constexpr int kFromTransparencyId = 1068;
    static constexpr int kToTransparencyId = 1069;
    static constexpr int kFromValueId = 1170;
    static constexpr int kToValueId = 1171;
    static constexpr int kFirstStyleId = 1024;    // to 1029: horizontal ... from centre
    static constexpr int kFirstVariantId = 1030;  // to 1033

    explicit CPageFillGradient(FillProps* fill);

    FillSampleWnd* VariantSample(int variant) const { return variants_[variant]; }

    void OnInitDialog() override;

  signals:
    void fillChanged();

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    void OnChanged();
    void OnVariantClicked(int variant);
    void ShowVariants();

    FillProps* fill_;
    std::array<FillSampleWnd*, 4> variants_{};
    bool loading_ = false;
};

// A transparency slider's position in percent over a colour's alpha byte (255 opaque):
// saving sets the alpha to (25550 - 255 x position) / 100, loading sets the position to
// (25628 - 100 x alpha) / 255, integer divisions that round to the nearest step.
void DDX_Transparency(DataExchange& dx, int id, DWORD& colour);
