#pragma once
// The background panel (template 443) inside the text box, picture, shape and
// slide-navigation panels, over their placeholder 1212: the shape (a symbol-font glyph,
// chosen with the shape button or by clicking its preview), the fill, its transparency,
// the bevel and the shadow of a working TAGBackground. Each change the user makes reaches
// the owner through `notify(0, category)`: 10 shape, 11 fill, 12 transparency, 13 shadow,
// 14 bevel; the owner then copies the working background out with Exchange.

#include <QLabel>

#include "content/TAGBackground.h"
#include "controls/dialogs/SubDialog.h"

class CIconComboBox;
class CMSOFillControl;
class QCheckBox;
class TransparencySlider;
class TBButton24;

class CShapePreview : public QLabel {
    Q_OBJECT
  public:
    explicit CShapePreview(QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class CSubDlgTAGBackground : public CSubDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 443;
    static constexpr int kPlaceholderId = 1212;
    static constexpr int kChangedCode = 0;
    static constexpr int kFillId = 1017;
    static constexpr int kTransparencyId = 1068;
    static constexpr int kTransparencyValueId = 1197;
    static constexpr int kBevelId = 1051;
    static constexpr int kShapeButtonId = 1016;
    static constexpr int kPreviewId = 1211;
    static constexpr int kShadowId = 1006;

    CSubDlgTAGBackground();

    // Loading copies the record into the panel, loads its controls and redraws the
    // preview; saving reads the controls and copies the panel's background out.
    void Exchange(DataExchange& dx, TAGBackground& background);
    const TAGBackground& Background() const { return background_; }

    CMSOFillControl* FillButton() const { return fill_; }
    TransparencySlider* Transparency() const { return transparency_; }
    CIconComboBox* BevelList() const { return bevel_; }
    QCheckBox* ShadowCheck() const { return shadow_; }
    CShapePreview* Preview() const { return preview_; }

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    void Changed(int category, bool writeBack = false);
    void OnChooseShape();
    void RedrawPreview();

    TAGBackground background_;
    bool loading_ = false;
    CMSOFillControl* fill_;
    TransparencySlider* transparency_;
    QLabel* transparencyValue_;
    CIconComboBox* bevel_;
    TBButton24* shapeButton_;
    CShapePreview* preview_;
    QCheckBox* shadow_;
};
