/*
 * Composes the canvas background in layers: the frame's textured fill, a dotted line around the
 * picture area, then the slide's picture as it looks when its camera move starts. Qt paints
 * straight into the WinBitmap's pixels through the image that ViewOf returns. The opening picture
 * may come out smaller than the area, so the last step centres it.
 */
#include "dialogs/slide/SlideBackground.h"

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QPainter>

#include "content/FrameDrawing.h"
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"
#include "moviebuilder/render/SlideBitmap.h"

namespace {

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// Wraps the bitmap's own memory without copying, so the view must not outlive the bitmap or its
// current pixels. The format has to match the alpha mode, or blending would treat straight colours
// as premultiplied ones.
QImage ViewOf(WinBitmap& bitmap) {
    QImage::Format format = QImage::Format_BGR888;
    if (bitmap.BitsPerPixel() == 32)
        format = bitmap.GetAlphaMode() == WinBitmap::AlphaStraight ? QImage::Format_ARGB32
                                                                   : QImage::Format_ARGB32_Premultiplied;
    return QImage(bitmap.Row(0), bitmap.Width(), bitmap.Height(), bitmap.Stride(), format);
}

// `rect` of `source` scaled to width x height.
void CutAndResize(WinBitmap& source, const RECT& rect, int width, int height, WinBitmap& out) {
    out.Create(width, height, source.BitsPerPixel() == 32 ? 32 : 24);
    // The alpha mode goes along with the pixels, as ViewOf later picks the format by it.
    out.MarkAlphaMode(source.GetAlphaMode());
    source.Resize(out, rect);
}

// The slide's picture as its camera move begins, at most the picture area's size.
void RenderOpeningPicture(const SlideRecord& slide, int width, int height, WinBitmap& out) {
    const int kind = slide.movement.kind;
    if (kind != kMovementPan && kind != kMovementPanZoom) {
        RenderPicture(slide, width, height, out);
        return;
    }
    // Both pan kinds cut a part out of the picture, so it is rendered at its cropped size first
    // and scaled down afterwards.
    const SIZE cropped = GetCroppedSize(slide.picture);
    WinBitmap full;
    RenderPicture(slide, cropped.cx, cropped.cy, full);
    const int fw = full.Width();
    const int fh = full.Height();
    if (kind == kMovementPan) {
        // The largest part from the top-left corner with the output's proportions.
        RECT part{0, 0, fw, fh};
        if (std::int64_t(fw) * height > std::int64_t(fh) * width)
            part.right = int(std::int64_t(fh) * width / height);
        else
            part.bottom = int(std::int64_t(fw) * height / width);
        CutAndResize(full, part, width, height, out);
        return;
    }
    const PanZoomProps& path = slide.movement.panZoom;
    RECT view{0, 0, fw, fh};
    if (!path.keyFrames.empty() && cropped.cx > 0) {
        // Key frame rectangles are in pixels of the cropped picture. If 4000 pixels were rendered
        // 2000 wide, the scale is 0.5 and a left edge of 1000 becomes 500. Without key frames the
        // whole picture is the view.
        const double scale = double(fw) / cropped.cx;
        const RECT& first = path.keyFrames.front().rect;
        view = RECT{int(std::lround(first.left * scale)), int(std::lround(first.top * scale)),
                    int(std::lround(first.right * scale)), int(std::lround(first.bottom * scale))};
    }
    // Here the output takes the picture's proportions: 3000 x 2000 in a 900 x 900 area gives 900 x
    // 600. The division can round a very narrow side down to 0, hence the minimum of 1 below.
    if (path.windowShape == 1 && cropped.cx > 0 && cropped.cy > 0) {
        if (cropped.cx > cropped.cy)
            height = int(std::int64_t(cropped.cy) * width / cropped.cx);
        else
            width = int(std::int64_t(height) * cropped.cx / cropped.cy);
    }
    CutAndResize(full, view, std::max(width, 1), std::max(height, 1), out);
}

}  // namespace

void DrawSlideBackground(const ShowProperties& show, const SlideRecord& slide, bool withPicture,
                         WinBitmap& out) {
    RECT frame{};
    RECT area{};
    show.GetFrameAndPictureRects(frame, area);
    out.Create(std::max(Width(frame), 1), std::max(Height(frame), 1), 32);
    DrawTexturedFill(show.frameAndMatte, out, RECT{0, 0, out.Width(), out.Height()});
    // The output starts at the frame's corner, so the area is shifted by it: frame left 10 and
    // area left 30 give x = 20.
    const QRect picture(area.left - frame.left, area.top - frame.top, Width(area), Height(area));
    {
        QImage view = ViewOf(out);
        QPainter painter(&view);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // drawRect with a 1-pixel pen covers one pixel more than its size, hence the second
        // adjustment. For a picture over columns 20 to 119 the line falls on 19 and 120, just
        // outside it.
        const QRect around = picture.adjusted(-1, -1, 1, 1);
        painter.drawRect(around.adjusted(0, 0, -1, -1));
    }
    // The size check also keeps the divisions by width and height in RenderOpeningPicture from
    // meeting zero.
    if (!withPicture || slide.picture.pictureLess || picture.width() <= 0 || picture.height() <= 0) return;

    WinBitmap rendered;
    RenderOpeningPicture(slide, picture.width(), picture.height(), rendered);
    const QPoint at(picture.x() + (picture.width() - rendered.Width()) / 2,
                    picture.y() + (picture.height() - rendered.Height()) / 2);
    QImage view = ViewOf(out);
    QPainter painter(&view);
    // 24-bit pictures are copied; 32-bit ones blend by their alpha.
    painter.setCompositionMode(rendered.BitsPerPixel() == 32 ? QPainter::CompositionMode_SourceOver
                                                             : QPainter::CompositionMode_Source);
    painter.drawImage(at, ViewOf(rendered));
}
