#pragma once
// The "Preload" page of the show properties sheet: whether the published movie loads part
// of itself before it plays, how much (a fixed percentage or as much as the connection
// needs), and the loading screen's style with the style's own options panel, swapped when
// another style is chosen. Edits the working copy's PreloadProperties, which it does not own.

#include <QPointer>

#include "controls/dialogs/TipSheet.h"
#include "dialogs/show/DlgPreloadStyle.h"
#include "document/PreloadProperties.h"

class CPagePreloadProperties : public CTipPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 339;
    static constexpr int kPreloadId = 1006;
    static constexpr int kShowFirstSlideId = 1062;
    static constexpr int kFixedId = 1009;
    static constexpr int kAdaptiveId = 1010;
    static constexpr int kPercentageId = 1001;
    static constexpr int kStyleId = 1004;
    static constexpr int kOptionsId = 1147;

    explicit CPagePreloadProperties(PreloadProperties* preload);

    // The options panel of the current style; null before the page is initialised.
    CDlgPreloadStyle* OptionsDialog() const { return options_; }

    void OnInitDialog() override;
    // Saves; a percentage outside 1 to 100 is refused while a fixed amount is preloaded
    // (the page stays) and set to 100 otherwise.
    bool OnKillActive() override;

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    void OnClicked();
    void OnStyleChanged(int index);
    void UpdateEnabling();

    PreloadProperties* preload_;
    QPointer<CDlgPreloadStyle> options_;
    bool leaving_ = false;
    bool percentageReset_ = false;
};
