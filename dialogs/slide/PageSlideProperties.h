#pragma once

#include <string>

#include "controls/dialogs/TipSheet.h"

class CTrevoltDoc;
class ShowProperties;
class SlideRecord;
class TagObjectList;
class WinBitmap;

namespace slidesheet {

// What the slide properties sheet gives its pages.
class SlideSheetServices {
  public:
    virtual ~SlideSheetServices() = default;
    virtual CTrevoltDoc& Document() = 0;
    virtual ShowProperties& ShowProps() = 0;
    // Pages load from the copy taken when the slide was shown; leaving a page writes the
    // working copy, which previews and the background picture are made from.
    virtual const SlideRecord& LoadedSlide() const = 0;
    virtual SlideRecord& WorkingSlide() = 0;
    virtual bool IsMasterSlide() const = 0;
    // The slide before the shown one; none for the first slide and the master slide.
    virtual const SlideRecord* PreviousSlide() const = 0;
    // The picture the objects page places its objects on, rebuilt first when stale.
    virtual const WinBitmap& BackgroundPicture() = 0;
    virtual void SetBackgroundStale() = 0;
    // Hands a display time to the duration page (loading it first when its reload is due).
    virtual void SetSlideDisplayTime(int milliseconds) = 0;
    // Replaces the show's master objects under one "Slide show properties" undo step.
    virtual void ApplyShowProperties(const TagObjectList& masterObjects) = 0;
};

}  // namespace slidesheet

// A page of the slide properties sheet: it loads from the sheet's loaded copy and writes
// into a slide only when asked.
class CPageSlideProperties : public CTipPage {
    Q_OBJECT
  public:
    CPageSlideProperties(slidesheet::SlideSheetServices* sheet, int templateId, int captionStringId,
                         const std::wstring& caption = {});

    // Writes the page's values into `target`; `current` is false for the other slides of an
    // apply to several. True when the target changed.
    virtual bool SaveToSlide(SlideRecord& target, bool current) = 0;
    virtual void LoadFromSlide() = 0;
    // Asked before the page goes to several slides; false cancels.
    virtual bool ConfirmApplyToAll() { return true; }

    slidesheet::SlideSheetServices& SlideSheet() const { return *slideSheet_; }
    bool ReloadPending() const { return reloadPending_; }
    void SetReloadPending(bool pending) { reloadPending_ = pending; }

    // Loads from the sheet when a reload is due; leaving writes the page into the working
    // copy, so that it always holds every page the user has left.
    bool OnSetActive() override;
    bool OnKillActive() override;

  private:
    slidesheet::SlideSheetServices* slideSheet_;
    bool reloadPending_ = true;
};
