#pragma once
// Options of the "Text Only" loading screen: the font (without alignment) and the vertical
// position of the text.

#include "dialogs/show/DlgPreloadStyle.h"

class CSubDlgFont;

class CDlgPreloadText : public CDlgPreloadStyle {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 343;
    static constexpr int kPositionId = 1002;
    static constexpr int kFontPlaceholderId = 1077;

    explicit CDlgPreloadText(const PreloadText& style);

    void Exchange(DataExchange& dx, PreloadStyle& style) override;
    const PreloadText& Style() const { return style_; }
    CSubDlgFont* FontPanel() const { return font_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    PreloadText style_;
    CSubDlgFont* font_;
};
