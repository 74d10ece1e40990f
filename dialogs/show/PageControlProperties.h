#pragma once
// The "Controls" page of the show properties sheet: the movie's control bar (whether it is
// there, which buttons, style, position, size and fill), with a preview of the show drawn
// by the sheet's renderer. Edits the working copy's ControlBarSettings, which it does not own.

#include "controls/dialogs/TipSheet.h"
#include "document/ShowProperties.h"

class CMSOFillControl;
class CPictureWnd;
class ShowPreviewRenderer;

class CPageControlProperties : public CTipPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 437;
    static constexpr int kShownId = 1006;
    static constexpr int kRewindId = 1032;
    static constexpr int kPreviousId = 1007;
    static constexpr int kNextId = 1062;
    static constexpr int kEndId = 1043;
    static constexpr int kMuteId = 1041;
    static constexpr int kAutoHideId = 1034;
    static constexpr int kStyleId = 1042;
    static constexpr int kPositionId = 1002;
    static constexpr int kSizeId = 1012;
    static constexpr int kColourId = 1016;

    static constexpr int kDefaultTipId = 191;

    CPageControlProperties(ControlBarSettings* settings, ShowPreviewRenderer* renderer);

    // The page's tips (the Index page shows them too).
    static const TipEntry* TipTable(int& count);

    CMSOFillControl* FillButton() const { return fill_; }
    CPictureWnd* Preview() const { return preview_; }

    void OnInitDialog() override;

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    void OnChanged();
    void OnExampleChanged();
    void UpdateEnabling();

    ControlBarSettings* settings_;
    ShowPreviewRenderer* renderer_;
    CMSOFillControl* fill_;
    CPictureWnd* preview_;
};
