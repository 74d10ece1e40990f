#pragma once
// "Slide Show Properties": the sheet of the show's pages over a working copy of the
// document's show properties, which the document operation that runs it compares and
// applies on OK. The pages share one preview renderer bound to the copy. The Show page's
// "Change..." alone changes the document at once (the movie size, with its own undo record).
//
// What outlives one sheet (the last page, the example picture, the length unit) is kept in
// ShowSheetMemory.

#include <memory>

#include "controls/dialogs/TipSheet.h"

class CPageShowProperties;
class CPageSoundProperties;
class CTrevoltDoc;
class ShowPreviewRenderer;
class ShowProperties;

class CDlgShowProperties : public CTipSheet {
    Q_OBJECT
  public:
    // Tab order of the pages.
    enum Page {
        kShowPage = 0,
        kFrameAndMattePage,
        kSoundPage,
        kControlsPage,
        kWebPage,
        kPreloadPage,
        kIndexPage
    };

    // The working copy belongs to the caller and outlives the sheet. startPage -1 opens on
    // the page last shown in this run; showTips shows the tip panel.
    CDlgShowProperties(CTrevoltDoc& document, ShowProperties& working, int startPage,
                       QWidget* parent = nullptr, bool showTips = true);
    ~CDlgShowProperties() override;

    CTrevoltDoc& Document() const { return document_; }
    ShowProperties& Working() const { return working_; }
    ShowPreviewRenderer& Renderer() const { return *renderer_; }
    CPageShowProperties* ShowPage() const { return showPage_; }
    CPageSoundProperties* SoundPage() const { return soundPage_; }

  private:
    CTrevoltDoc& document_;
    ShowProperties& working_;
    std::unique_ptr<ShowPreviewRenderer> renderer_;
    CPageShowProperties* showPage_;
    CPageSoundProperties* soundPage_;
};
