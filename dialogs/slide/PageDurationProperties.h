#pragma once
// The "Show" page of the slide properties sheet: how the slide is shown between its
// transitions (still, panned, zoomed, or moved along pan-and-zoom key frames) and for how
// long. A tab per kind, the kind's editor under the tabs. A slide without a picture file
// is only shown still.

#include "dialogs/slide/PageSlideProperties.h"
#include "document/SlideMovement.h"
#include "platform/Win32Types.h"

class CSubDialog;
class CSubDlgPan;
class CSubDlgPanZoom;
class CSubDlgStill;
class CSubDlgZoom;
class QStackedWidget;
class QTabBar;

class CPageDurationProperties : public CPageSlideProperties {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 157;
    static constexpr int kTabsId = 1127;
    static constexpr int kSubDialogId = 1111;
    static constexpr int kDefaultTip = 155;

    explicit CPageDurationProperties(slidesheet::SlideSheetServices* sheet);
    ~CPageDurationProperties() override;

    bool SaveToSlide(SlideRecord& target, bool current) override;
    void LoadFromSlide() override;
    bool OnSetActive() override;

    // The display time (ms) from elsewhere in the sheet: every kind takes it.
    void SetDisplayTime(int milliseconds);
    // Shows the kind's tab and editor, as a click on its tab does.
    void SelectKind(int kind);

    const SlideMovement& Movement() const { return movement_; }
    QTabBar& Tabs() { return *tabs_; }
    CSubDialog* ShownEditor() const;

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    void ShowKind();
    bool NoPictureFile() const;

    SlideMovement movement_;
    UINT showTime_ = 0;  // the still editor's time, ms
    bool loading_ = false;
    QTabBar* tabs_;
    QStackedWidget* editors_;
    CSubDlgStill* still_;
    CSubDlgPan* pan_;
    CSubDlgZoom* zoom_;
    CSubDlgPanZoom* panZoom_;
};
