#pragma once
// The slide properties sheet: one slide of the document, or the show's master slide, edited
// page by page. Pages load from a copy taken when the slide was shown and write into the
// document's slide only on OK (Apply), a move to another slide, a deletion or an apply to
// several slides; each such write is one undo step, and a write that changes nothing
// pushes none. Moves, deletions and applies already taken stay when the sheet is cancelled.

#include <functional>
#include <string>
#include <vector>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "dialogs/slide/PageSlideProperties.h"
#include "document/SlideRecord.h"

class CTrevoltDoc;
class PushButton24;

class CDlgSlideProperties : public CTipSheet, public slidesheet::SlideSheetServices {
    Q_OBJECT
  public:
    enum Id {
        kPrevId = 1016,
        kNextId = 1017,
        kDeleteId = 1032,
        kApplySelectedId = 1030,
        kApplyAllId = 1029,
    };
    enum ApplyMode { kApplySelected = 1, kApplyAll = 2 };
    // Where the edit page stands in the full set of pages; the master slide has none.
    static constexpr int kEditPageIndex = 2;

    // slideIndex -1 is the master slide. startPage counts the full set of pages (as
    // RememberedPage gives it); one beyond the pages present opens the first.
    CDlgSlideProperties(CTrevoltDoc& document, int slideIndex, QWidget* parent, int startPage,
                        bool showTips = true);
    ~CDlgSlideProperties() override;

    // Writes every page that was loaded into the document's slide: one "Slide properties"
    // (or "Master Slide Properties") undo step when a page changed it. True when changed.
    bool Apply();
    // Applies the pages, then shows the slide `step` (-1 or +1) away.
    void GoToSlide(int step);
    // Applies the pages and removes the shown slide (one undo step); the following slide,
    // or the previous one for the last, is shown next.
    void DeleteCurrentSlide();
    // The active page into every slide (kApplyAll) or every selected slide under one undo
    // step; false when the page refused, cancelled or changed nothing.
    bool ApplyPageToSlides(int mode);
    // The frame, the dotted picture area and the working copy's picture as the objects page
    // places objects over them.
    void CreateBackground();

    int SlideIndex() const { return index_; }
    // The active page counted over the full set of pages, for the next opening.
    int RememberedPage() const;

    // Start page and remembered page between the full set and a master slide's pages.
    static int SheetPageFromRemembered(int page, bool masterSlide);
    static int RememberedFromSheetPage(int page, bool masterSlide);

    // --- SlideSheetServices ---
    CTrevoltDoc& Document() override { return document_; }
    ShowProperties& ShowProps() override;
    const SlideRecord& LoadedSlide() const override { return loaded_; }
    SlideRecord& WorkingSlide() override { return working_; }
    bool IsMasterSlide() const override { return index_ < 0; }
    const SlideRecord* PreviousSlide() const override;
    const WinBitmap& BackgroundPicture() override;
    void SetBackgroundStale() override { backgroundStale_ = true; }
    void SetSlideDisplayTime(int milliseconds) override;
    void ApplyShowProperties(const TagObjectList& masterObjects) override;

  protected:
    void OnInitDialog() override;

  private:
    void AddSlidePage(CPageSlideProperties* page);
    void AddSheetButtons();
    void UpdateTitle();
    void EnableMoves(int lastMovable);
    SlideRecord& DocumentSlide();
    int SlideCount() const;

    CTrevoltDoc& document_;
    int index_;
    SlideRecord loaded_;
    SlideRecord working_;
    std::vector<CPageSlideProperties*> pages_;
    WinBitmap background_;
    bool backgroundStale_ = true;
    // The duration page's service, when that page is present.
    std::function<void(int)> setDisplayTime_;
    PushButton24* prev_ = nullptr;
    PushButton24* next_ = nullptr;
    PushButton24* delete_ = nullptr;
    PushButton24* applySelected_ = nullptr;
    PushButton24* applyAll_ = nullptr;
};
