#pragma once
// The picture of how a show will look that the template dialogs and the show properties
// sheet show: matte and frame, the navigation index, an example picture in the slide area
// with the slide border, the control bar and the master objects, drawn at the movie's size
// from a ShowProperties record. No windows: the owner paints the canvas where it likes.

#include <functional>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/FrameDrawing.h"
#include "document/ShowProperties.h"

class CTrevoltDoc;

class ShowPreviewRenderer {
  public:
    enum SampleChoice { kNoSample = 0, kLandscapeSample = 1, kPortraitSample = 2 };

    // The record is not owned and must outlive the renderer (or the next SetShow).
    explicit ShowPreviewRenderer(const ShowProperties* show);

    void SetShow(const ShowProperties* show) { show_ = show; }
    // 0 none, 1 the landscape example, any other value the portrait one.
    void SetSampleChoice(int choice) { sampleChoice_ = choice; }
    int GetSampleChoice() const { return sampleChoice_; }
    // The document whose embedded files the master objects read while drawing; may be null.
    void SetDocument(CTrevoltDoc* document) { document_ = document; }

    // Draws one master object on the canvas's device context within the frame rectangle,
    // for the master slide. The objects' own drawing is given here by the layer that has
    // it; without a painter the master objects are left out.
    using ObjectPainter = std::function<void(const TandGObj& object, CDC& dc, const RECT& area,
                                             const SlideRecord& masterSlide)>;
    void SetObjectPainter(ObjectPainter painter) { painter_ = std::move(painter); }
    // The painter every renderer made afterwards starts with; the program sets it once at
    // start-up, before any preview is made.
    static void SetDefaultObjectPainter(ObjectPainter painter);

    // Decodes the example picture of the choice (program resources JPEG 431 landscape,
    // 430 portrait); nothing for choice 0.
    void LoadSamplePicture();
    // A new 24-bit canvas of the movie's size, the example loaded, then Draw.
    void Render(bool showIndex);
    // Redraws the existing canvas. showIndex draws the index even when it shows only on
    // demand. An exception from a picture or object passes on with the canvas partly drawn.
    void Draw(bool showIndex);

    const WinBitmap& GetCanvas() const { return canvas_; }
    const WinBitmap& GetSamplePicture() const { return sample_; }
    // Where the example picture went on the last drawing; empty when none was drawn.
    const RECT& GetSampleRect() const { return sampleRect_; }

  private:
    void DrawBackground(const RECT& frameRect);
    void DrawSample(const RECT& pictureRect);

    const ShowProperties* show_;
    WinBitmap canvas_;
    WinBitmap sample_;
    WinBitmap background_;
    int sampleChoice_ = kNoSample;
    int loadedChoice_ = -1;
    // What the background was drawn for; the first drawing always fills it.
    FillProps cachedMatte_{kNoColour};
    RECT cachedFrame_{0, 0, 0, 0};
    BYTE cachedTexture_ = 0;
    bool backgroundValid_ = false;
    CTrevoltDoc* document_ = nullptr;
    ObjectPainter painter_;
    RECT sampleRect_{0, 0, 0, 0};
};

// Border sizes around the slide pictures (pixels), as the movie's picture slides use them.
inline constexpr int kPreviewShadowExtent = kShadowExtent;
inline constexpr int kPreviewCutMatteInset = kCutMatteInset;
inline constexpr int kPreviewWhiteBorderInset = kWhiteBorderInset;
// Example pictures need a picture rectangle larger than this on both sides.
inline constexpr int kSmallestSampleArea = 48;
