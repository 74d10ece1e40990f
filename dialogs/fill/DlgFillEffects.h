#pragma once
// The "Fill Effects" sheet: a working copy of one fill edited as a two-colour gradient
// ("Gradient") or a tiled texture ("Texture"), with a sample of the result in a column
// right of the pages under OK and Cancel. It opens on the page of the fill's kind (the
// first for any other kind); the page active at OK decides the kind of the result.

#include "content/FillProps.h"
#include "controls/dialogs/TipSheet.h"

class CPageFillGradient;
class CPageFillTexture;
class FillSampleWnd;

class CDlgFillEffects : public CTipSheet {
    Q_OBJECT
  public:
    CDlgFillEffects(const FillProps& fill, QWidget* owner);
    ~CDlgFillEffects() override;

    // The working copy: the result after OK.
    const FillProps& Fill() const { return fill_; }
    FillSampleWnd* Sample() const { return sample_; }
    CPageFillGradient* GradientPage() const { return gradient_; }
    CPageFillTexture* TexturePage() const { return texture_; }

    void accept() override;

  protected:
    void OnInitDialog() override;

  private:
    void ShowSample();

    FillProps fill_;
    CPageFillGradient* gradient_;
    CPageFillTexture* texture_;
    FillSampleWnd* sample_;
};

// Runs the sheet modally over the owner on the fill: true on OK with the fill replaced,
// false on Cancel with the fill unchanged. Set as the fill buttons' runner at start-up.
bool RunFillEffectsSheet(FillProps& fill, QWidget* owner);
