#pragma once
// The "Frame and Matte" page of the show properties sheet: the frame around the movie, the
// matte behind the pictures, the slide border and the margins that bound the pictures,
// with a live preview in which the picture area can be dragged to set the margins.
//
// The page edits the FrameAndMatte of the sheet's working copy through the pointers it is
// given (it owns nothing of the record) and draws through the sheet's shared renderer.
// Frame width and margins are pixels (1/72 inch) in the record and shown in the run's
// length unit. A frame and margins that leave less than 20 pixels of picture across or
// down keep the user on the page (checked when the page is left or the sheet closed).

#include "controls/dialogs/TipSheet.h"
#include "document/ShowProperties.h"

class CMSOFillControl;
class CPictureWnd;
class CUnitsEdit;
class QCheckBox;
class QComboBox;
class QRadioButton;
class ShowPreviewRenderer;

class CPageFrameAndMatteProperties : public CTipPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 436;
    enum ControlIds : int {
        kExampleId = 1002,
        kFrameStyleId = 1003,
        kFrameSizeId = 1004,
        kExtendedId = 1006,
        kPixelsId = 1009,
        kInchesId = 1010,
        kBorderId = 1012,
        kMatteColourId = 1016,
        kFrameColourId = 1017,
        kCentimetresId = 1024,
        kAlwaysShowIndexId = 1041,
        kTextureId = 1042,
        kMarginsId = 1069,
        kPreviewId = 1131,
        kFrameWidthId = 1177,
        kBottomId = 1194,
        kLeftId = 1195,
        kRightId = 1196,
        kTopId = 1197,
    };
    // The last entry of each preset list takes the edits' values.
    static constexpr int kMarginsExactly = 4;
    static constexpr int kFrameSizeExactly = 3;

    // Both must outlive the page.
    CPageFrameAndMatteProperties(ShowProperties* show, ShowPreviewRenderer* renderer);
    ~CPageFrameAndMatteProperties() override;

    void OnInitDialog() override;
    bool OnSetActive() override;

    int MarginsPreset() const { return marginsPreset_; }
    int FrameSizePreset() const { return frameSizePreset_; }

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    void BuildControls();
    // Saves the controls without the fit check; false when a value was refused.
    bool SaveQuietly();
    void Load() { UpdateData(false); }
    void EnableControls();
    void ApplyUnits();
    void ApplyEditModes();
    // A new canvas (the movie size may have changed) or a redraw of the current one.
    void RenderPreview(bool newCanvas = true);
    void ShowPreview();
    void FitAreaOfInterest();

    void OnMarginsPreset();
    void OnFrameSizePreset();
    void OnLookChanged();
    void OnMarginEdited();
    void OnAreaDragged(const RECT& area);
    void OnExampleChanged();
    void OnUnitClicked(int unit);

    ShowProperties* show_;
    FrameAndMatte* frame_;
    ShowPreviewRenderer* renderer_;

    CMSOFillControl* frameColour_;
    CMSOFillControl* matteColour_;
    QComboBox* frameSize_;
    CUnitsEdit* frameWidth_;
    QComboBox* frameStyle_;
    QRadioButton* units_[3];
    QComboBox* texture_;
    QCheckBox* extended_;
    QComboBox* border_;
    QComboBox* margins_;
    CUnitsEdit* marginEdits_[4];  // top, bottom, left, right
    QComboBox* example_;
    CPictureWnd* preview_;
    QCheckBox* alwaysShowIndex_;

    int marginsPreset_ = 0;
    int frameSizePreset_ = 0;
    bool refreshing_ = false;
    bool showIndex_ = false;
};
