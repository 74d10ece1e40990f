#pragma once
// The shape picker: a caption-less pop-up at a screen point with a font category, a font and
// the grid of that font's characters. The caller sets the font name and the character
// before exec() and reads them after Accepted. A click on a glyph (or Enter on one) accepts;
// a click outside the pop-up or Escape rejects, once. A screen reader hears each cell by
// the shape it shows (ShapeNames.h).

#include <cstdint>
#include <string>
#include <vector>

#include "controls/dialogs/TipDialog.h"

class CShapeList;
class QComboBox;

class CDlgChooseShape : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 442;
    enum Id { kCategoryId = 1012, kFontId = 1002, kGridId = 1040 };

    // (screenX, screenY): where the pop-up's top-left corner goes, in screen pixels.
    CDlgChooseShape(QWidget* parent, int screenX, int screenY);

    std::wstring fontName;
    std::uint16_t character = 0;
    int category = 0;  // ShapeFontCategory
    bool picked = false;

    const std::vector<std::wstring>& FontNames() const { return fonts_; }

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    void BuildFontList();
    void OnCategoryChanged();
    void OnFontChanged();

    int x_;
    int y_;
    bool ended_ = false;
    bool loading_ = false;
    std::vector<std::wstring> fonts_;
    QComboBox* category_;
    QComboBox* font_;
    CShapeList* grid_;
};
