/*
 * Draws a show's preview in layers onto one canvas, each over the last: matte, frame, index,
 * example picture, control bar, master objects. Render makes a fresh canvas and loads the example
 * before it calls Draw. Draw alone loads no example, so a changed sample choice needs
 * LoadSamplePicture or Render first. The frame and picture rectangles worked out in Draw place the
 * later layers, and the matte is kept between drawings and redrawn only when its inputs differ.
 */
#include "document/preview/ShowPreviewRenderer.h"

#include <QPainter>

#include "document/TrevoltDoc.h"
#include "showcore/ShowDocumentLink.h"
#include "document/preview/ControlBarPreview.h"
#include "content/FillProps.h"
#include "content/FrameDrawing.h"
#include "content/IndexPreview.h"
#include "imaging/jpeg/JpegBmp.h"
#include "platform/gdi/Gdi.h"
#include "support/Exceptions.h"

namespace {

constexpr UINT kLandscapeResource = 431, kPortraitResource = 430;
constexpr int kAllDepths =
    WinBitmap::FitKeep1 | WinBitmap::Fit8 | WinBitmap::Fit8IfGrey | WinBitmap::Fit24 | WinBitmap::Fit32;

// Lends the picture's device context for the scope.
class PictureDC {
  public:
    // The destructor's release matches this GetMemDC, also when a painter throws; copying is
    // deleted because a copy would release a second time.
    explicit PictureDC(WinBitmap& picture) : picture_(picture), dc_(picture.GetMemDC()) {}
    ~PictureDC() { picture_.ReleaseMemDC(); }
    PictureDC(const PictureDC&) = delete;
    PictureDC& operator=(const PictureDC&) = delete;
    CDC& operator*() const { return *dc_; }
    QPainter& Painter() const { return *dc_->GetPainter(); }

  private:
    WinBitmap& picture_;
    CDC* dc_;
};

}  // namespace

namespace {
ShowPreviewRenderer::ObjectPainter& DefaultObjectPainter() {
    static ShowPreviewRenderer::ObjectPainter painter;
    return painter;
}
}  // namespace

ShowPreviewRenderer::ShowPreviewRenderer(const ShowProperties* show)
    : show_(show), painter_(DefaultObjectPainter()) {}

void ShowPreviewRenderer::SetDefaultObjectPainter(ObjectPainter painter) {
    DefaultObjectPainter() = std::move(painter);
}

void ShowPreviewRenderer::LoadSamplePicture() {
    if (sampleChoice_ == kNoSample) return;
    const UINT id = sampleChoice_ == kLandscapeSample ? kLandscapeResource : kPortraitResource;
    // loadedChoice_ holds the resource number, not the choice, so choices 2 and 5 share the one
    // decoded portrait; its initial -1 matches neither number.
    if (UINT(loadedChoice_) == id && !sample_.IsEmpty()) return;
    JpegBitmap jpeg;
    if (!jpeg.LoadResource(L"JPEG", id))
        throw verbose_exception(L"The example picture is missing",
                                VEX_WHERE("ShowPreviewRenderer::LoadSamplePicture"));
    jpeg.ToWinBitmap(sample_);
    loadedChoice_ = int(id);
}

void ShowPreviewRenderer::Render(bool showIndex) {
    canvas_.Create(show_->movie.width, show_->movie.height, 24);
    LoadSamplePicture();
    Draw(showIndex);
}

void ShowPreviewRenderer::DrawBackground(const RECT& frameRect) {
    const FrameAndMatte& frame = show_->frameAndMatte;
    // Whatever the matte drawing depends on must be compared here and stored below; an input left
    // out would leave a stale matte in the preview.
    const bool same = backgroundValid_ && cachedMatte_ == frame.matteFill && cachedFrame_ == frameRect &&
                      cachedTexture_ == frame.matteTexture && background_.Width() == show_->movie.width &&
                      background_.Height() == show_->movie.height;
    if (same) return;
    background_.Create(show_->movie.width, show_->movie.height, 24);
    if (frameRect.right > frameRect.left && frameRect.bottom > frameRect.top)
        DrawTexturedFill(frame, background_, frameRect);
    cachedMatte_ = frame.matteFill;
    cachedFrame_ = frameRect;
    cachedTexture_ = frame.matteTexture;
    backgroundValid_ = true;
}

void ShowPreviewRenderer::DrawSample(const RECT& pictureRect) {
    // Cleared first so that the early return reports no picture.
    sampleRect_ = RECT{0, 0, 0, 0};
    const int w = pictureRect.right - pictureRect.left, h = pictureRect.bottom - pictureRect.top;
    if (sampleChoice_ == kNoSample || sample_.IsEmpty() || w <= kSmallestSampleArea ||
        h <= kSmallestSampleArea)
        return;
    const FrameAndMatte& frame = show_->frameAndMatte;
    WinBitmap working;
    const bool shadow = frame.borderKind == FrameAndMatte::kShadow;
    if (shadow) {
        // The picture is fitted smaller by the shadow's extent, since AddDropShadow enlarges the
        // bitmap; the opaque alpha channel lets the result be blended over the matte.
        sample_.Fit(working, w - kPreviewShadowExtent, h - kPreviewShadowExtent, kAllDepths);
        working.AddAlphaChannel(255);
        working.AddDropShadow(kPreviewShadowExtent, 0);
    } else if (frame.borderKind == FrameAndMatte::kCutMatte && frame.IsMatteSet()) {
        // The inset counts on both sides. A cut matte without a matte set takes the last branch
        // and fits the whole rectangle.
        sample_.Fit(working, w - 2 * kPreviewCutMatteInset, h - 2 * kPreviewCutMatteInset, kAllDepths);
        if (working.BitsPerPixel() != 24) working.ConvertDepthInPlace(24);
        DrawCutMatte(frame, working);
    } else if (frame.borderKind == FrameAndMatte::kWhiteBorder) {
        sample_.Fit(working, w - 2 * kPreviewWhiteBorderInset, h - 2 * kPreviewWhiteBorderInset, kAllDepths);
        if (working.BitsPerPixel() != 24) working.ConvertDepthInPlace(24);
        DrawWhiteBorder(frame, working);
    } else {
        sample_.Fit(working, w, h, kAllDepths);
    }
    // Fit can leave a side shorter than the rectangle, so the room left over is halved: a
    // 392-pixel picture in a 400-pixel rectangle starts 4 pixels in.
    const int left = pictureRect.left + (w - working.Width()) / 2;
    const int top = pictureRect.top + (h - working.Height()) / 2;
    if (shadow) {
        PictureDC dc(canvas_);
        working.AlphaDraw(&*dc, left, top);
    } else {
        canvas_.BitBlt(working, left, top);
    }
    sampleRect_ = RECT{left, top, left + working.Width(), top + working.Height()};
}

void ShowPreviewRenderer::Draw(bool showIndex) {
    if (canvas_.IsEmpty()) canvas_.Create(show_->movie.width, show_->movie.height, 24);
    // Stays in force to the end of Draw, so that the object painters below can read the document's
    // embedded files.
    ScopedMediaDocument media(document_);
    const FrameAndMatte& frame = show_->frameAndMatte;
    RECT frameRect{}, pictureRect{};
    frame.GetPictureRect(show_->movie.width, show_->movie.height, frameRect, pictureRect);

    DrawBackground(frameRect);
    canvas_ = background_;
    DrawFrame(frame, canvas_);
    const IndexSettings& index = frame.indexSettings;
    // showIndex overrides only the show condition; an index that is not shown stays out either
    // way.
    if (index.shown && (showIndex || index.showCondition == IndexSettings::kAlways))
        DrawIndexPreview(frame, canvas_);
    DrawSample(pictureRect);
    DrawControlBarPreview(show_->controlBar, canvas_, frameRect);
    if (painter_) {
        PictureDC dc(canvas_);
        // The masterObjects list goes first, so the master slide's own objects lie over it.
        for (const auto& object : show_->masterObjects.GetObjects())
            painter_(*object, *dc, frameRect, show_->masterSlide);
        for (const auto& object : show_->masterSlide.objects.GetObjects())
            painter_(*object, *dc, frameRect, show_->masterSlide);
    }
}
