#pragma once
// The "Index" page of the show properties sheet: the movie's navigation index (a strip of
// slide thumbnails along one edge): where, how large, its background, when it shows and
// what it does, with a preview of the show drawn with the index by the sheet's renderer.
// Edits the working copy's IndexSettings, which it does not own.

#include "content/IndexSettings.h"
#include "controls/dialogs/TipSheet.h"

class CMSOFillControl;
class COfficeColorCustom;
class CPictureWnd;
class ShowPreviewRenderer;

class CPageIndexProperties : public CTipPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 465;
    static constexpr int kIncludeId = 1006;
    static constexpr int kPositionId = 1002;
    static constexpr int kRowsId = 1012;
    static constexpr int kThumbnailSizeId = 1042;
    static constexpr int kBackgroundId = 1016;
    static constexpr int kEffectId = 1069;
    static constexpr int kEffectLabelId = 1229;
    static constexpr int kShowModeId = 1013;
    static constexpr int kActionId = 1230;
    static constexpr int kHotTrackId = 1041;
    static constexpr int kTrackId = 1004;
    static constexpr int kHideWhenSelectedId = 1034;
    static constexpr int kHideWhenOutsideId = 1007;
    static constexpr int kIndicatorId = 1018;
    static constexpr int kArrowId = 1017;

    CPageIndexProperties(IndexSettings* settings, ShowPreviewRenderer* renderer);

    CMSOFillControl* FillButton() const { return fill_; }
    CPictureWnd* Preview() const { return preview_; }

    void OnInitDialog() override;

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    void OnChanged();
    void OnExampleChanged();
    void UpdateEnabling();

    IndexSettings* settings_;
    ShowPreviewRenderer* renderer_;
    CMSOFillControl* fill_;
    COfficeColorCustom* indicator_;
    COfficeColorCustom* arrow_;
    CPictureWnd* preview_;
    // The lists' indexes: rows - 1 and (thumbnail size - 48) / 16.
    int rowsIndex_ = 0;
    int thumbnailIndex_ = 0;
};
