#pragma once
// The text box's panel (template 428, "Text Box"): the font panel (over 1077) under the
// heading "Text" and the background panel (over 1212) under "Background". A font change is
// reported as the first of colour (1), face (2), size (3), alignment (4), bold (5), italic
// (6), drop shadow (7) that differs, else 0; background changes as their own categories.

#include "dialogs/objects/SubDlgTAGProps.h"

class CSubDlgFont;
struct FontProps;

class CSubDlgTextBoxProps : public CSubDlgTAGProps {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 428;
    static constexpr int kTextSeparatorId = 1210;
    static constexpr int kBackgroundSeparatorId = 1209;

    CSubDlgTextBoxProps(const TagPropsContext& context, QWidget* parent);

    CSubDlgFont* FontPanel() const { return font_; }

  protected:
    void OnInitDialog() override;
    void ExchangeObject(DataExchange& dx) override;

  private:
    void OnFontChanged();

    CSubDlgFont* font_;
};

// The first font property that differs, in the order above; 0 when none does.
int FontChangeCategory(const FontProps& before, const FontProps& after);
