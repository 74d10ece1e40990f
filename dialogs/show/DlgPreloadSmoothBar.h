#pragma once
// Options of the "Smooth Bar" loading screen: where its text goes, the bar's colour,
// position and size, and the text's font (without alignment), which is greyed while the
// bar has no text.

#include "dialogs/show/DlgPreloadStyle.h"

class CSubDlgFont;

class CDlgPreloadSmoothBar : public CDlgPreloadStyle {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 341;
    static constexpr int kTextStyleId = 1012;
    static constexpr int kBarColourId = 1016;
    static constexpr int kPositionId = 1002;
    static constexpr int kSizeId = 1003;
    static constexpr int kFontPlaceholderId = 1077;

    explicit CDlgPreloadSmoothBar(const PreloadSmoothBar& style);

    void Exchange(DataExchange& dx, PreloadStyle& style) override;
    const PreloadSmoothBar& Style() const { return style_; }
    CSubDlgFont* FontPanel() const { return font_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    void OnTextStyleChanged();
    void UpdateEnabling();

    PreloadSmoothBar style_;
    CSubDlgFont* font_;
};
