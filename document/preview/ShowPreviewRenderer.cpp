#include "document/preview/ShowPreviewRenderer.h"

#include <QPainter>

#include "document/TrevoltDoc.h"
#include "document/core/ShowDocumentLink.h"
#include "document/preview/ControlBarPreview.h"
#include "content/FillProps.h"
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

// The frame: its fill between the movie's edges and the frame rectangle.
void DrawFrame(WinBitmap& canvas, const FrameAndMatte& frame, const RECT& frameRect) {
    if (!frame.IsFrameSet()) return;
    const int w = canvas.Width(), h = canvas.Height();
    PictureDC dc(canvas);
    QPainter& painter = dc.Painter();
    const RECT bands[] = {{0, 0, w, frameRect.top},
                          {0, frameRect.bottom, w, h},
                          {0, frameRect.top, frameRect.left, frameRect.bottom},
                          {frameRect.right, frameRect.top, w, frameRect.bottom}};
    for (const RECT& band : bands) PaintFill(painter, frame.frameFill, band);
}

// The index strip: its background along its edge of the frame rectangle and grey
// thumbnail cells in its lanes.
void DrawIndexPreview(WinBitmap& canvas, const IndexSettings& index, const RECT& frameRect) {
    const int cell = int(std::min<DWORD>(index.thumbnailSize, 512));
    const int lanes = int(std::clamp<DWORD>(index.lanes, 1, 16));
    if (cell <= 0) return;
    const int depth = cell * lanes;
    RECT band = frameRect;
    const bool across = index.position == IndexSettings::kTop || index.position == IndexSettings::kBottom;
    switch (index.position) {
        case IndexSettings::kLeft:
            band.right = std::min(band.right, band.left + depth);
            break;
        case IndexSettings::kRight:
            band.left = std::max(band.left, band.right - depth);
            break;
        case IndexSettings::kTop:
            band.bottom = std::min(band.bottom, band.top + depth);
            break;
        default:
            band.top = std::max(band.top, band.bottom - depth);
            break;
    }
    PictureDC dc(canvas);
    QPainter& painter = dc.Painter();
    painter.save();
    painter.setClipRect(QRect(band.left, band.top, band.right - band.left, band.bottom - band.top));
    PaintFill(painter, index.background, band);
    const int along = across ? band.right - band.left : band.bottom - band.top;
    const int gap = 2;
    for (int lane = 0; lane < lanes; ++lane)
        for (int k = 0; k * cell < along; ++k) {
            const int x = across ? band.left + k * cell : band.left + lane * cell;
            const int y = across ? band.top + lane * cell : band.top + k * cell;
            painter.fillRect(QRect(x + gap, y + gap, cell - 2 * gap, cell - 2 * gap), QColor(100, 100, 100));
        }
    painter.restore();
}

// A bevel of the inset's width cut into the picture's edges: light above and left, dark
// below and right, as a matte's cut edge looks.
void DrawCutMatteEdge(WinBitmap& picture) {
    const int w = picture.Width(), h = picture.Height(), d = kPreviewCutMatteInset;
    PictureDC dc(picture);
    QPainter& painter = dc.Painter();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(235, 235, 235));
    painter.drawPolygon(QPolygon(
        {QPoint(0, 0), QPoint(w, 0), QPoint(w - d, d), QPoint(d, d), QPoint(d, h - d), QPoint(0, h)}));
    painter.setBrush(QColor(150, 150, 150));
    painter.drawPolygon(QPolygon({QPoint(w, h), QPoint(0, h), QPoint(d, h - d), QPoint(w - d, h - d),
                                  QPoint(w - d, d), QPoint(w, 0)}));
}

// White bands of the inset's width around the picture.
void DrawWhiteBands(WinBitmap& picture) {
    const int w = picture.Width(), h = picture.Height(), d = kPreviewWhiteBorderInset;
    PictureDC dc(picture);
    QPainter& painter = dc.Painter();
    const QColor white(255, 255, 255);
    painter.fillRect(QRect(0, 0, w, d), white);
    painter.fillRect(QRect(0, h - d, w, d), white);
    painter.fillRect(QRect(0, 0, d, h), white);
    painter.fillRect(QRect(w - d, 0, d, h), white);
}

}  // namespace

ShowPreviewRenderer::ShowPreviewRenderer(const ShowProperties* show) : show_(show) {}

void ShowPreviewRenderer::LoadSamplePicture() {
    if (sampleChoice_ == kNoSample) return;
    const UINT id = sampleChoice_ == kLandscapeSample ? kLandscapeResource : kPortraitResource;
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
    const bool same = backgroundValid_ && cachedMatte_ == frame.matteFill && cachedFrame_ == frameRect &&
                      cachedTexture_ == frame.matteTexture && background_.Width() == show_->movie.width &&
                      background_.Height() == show_->movie.height;
    if (same) return;
    background_.Create(show_->movie.width, show_->movie.height, 24);
    {
        PictureDC dc(background_);
        PaintFill(dc.Painter(), frame.matteFill, frameRect);
    }
    cachedMatte_ = frame.matteFill;
    cachedFrame_ = frameRect;
    cachedTexture_ = frame.matteTexture;
    backgroundValid_ = true;
}

void ShowPreviewRenderer::DrawSample(const RECT& pictureRect) {
    sampleRect_ = RECT{0, 0, 0, 0};
    const int w = pictureRect.right - pictureRect.left, h = pictureRect.bottom - pictureRect.top;
    if (sampleChoice_ == kNoSample || sample_.IsEmpty() || w <= kSmallestSampleArea ||
        h <= kSmallestSampleArea)
        return;
    const FrameAndMatte& frame = show_->frameAndMatte;
    WinBitmap working;
    const bool shadow = frame.borderKind == FrameAndMatte::kShadow;
    if (shadow) {
        sample_.Fit(working, w - kPreviewShadowExtent, h - kPreviewShadowExtent, kAllDepths);
        working.AddAlphaChannel(255);
        working.AddDropShadow(kPreviewShadowExtent, 0);
    } else if (frame.borderKind == FrameAndMatte::kCutMatte && frame.IsMatteSet()) {
        sample_.Fit(working, w - 2 * kPreviewCutMatteInset, h - 2 * kPreviewCutMatteInset, kAllDepths);
        if (working.BitsPerPixel() != 24) working.ConvertDepthInPlace(24);
        DrawCutMatteEdge(working);
    } else if (frame.borderKind == FrameAndMatte::kWhiteBorder) {
        sample_.Fit(working, w - 2 * kPreviewWhiteBorderInset, h - 2 * kPreviewWhiteBorderInset, kAllDepths);
        if (working.BitsPerPixel() != 24) working.ConvertDepthInPlace(24);
        DrawWhiteBands(working);
    } else {
        sample_.Fit(working, w, h, kAllDepths);
    }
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
    ScopedMediaDocument media(document_);
    const FrameAndMatte& frame = show_->frameAndMatte;
    RECT frameRect{}, pictureRect{};
    frame.GetPictureRect(show_->movie.width, show_->movie.height, frameRect, pictureRect);

    DrawBackground(frameRect);
    canvas_ = background_;
    DrawFrame(canvas_, frame, frameRect);
    const IndexSettings& index = frame.indexSettings;
    if (index.shown && (showIndex || index.showCondition == IndexSettings::kAlways))
        DrawIndexPreview(canvas_, index, frameRect);
    DrawSample(pictureRect);
    DrawControlBarPreview(show_->controlBar, canvas_, frameRect);
    if (painter_) {
        PictureDC dc(canvas_);
        for (const auto& object : show_->masterObjects.GetObjects())
            painter_(*object, *dc, frameRect, show_->masterSlide);
        for (const auto& object : show_->masterSlide.objects.GetObjects())
            painter_(*object, *dc, frameRect, show_->masterSlide);
    }
}
