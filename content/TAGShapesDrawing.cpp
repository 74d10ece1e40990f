// Shapes, groups and slide-navigation buttons in the editor and the previews.
#include <cstdint>
#include <exception>

#include <QPainter>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/ContentDocument.h"
#include "content/ObjectDrawing.h"
#include "content/TAGShapes.h"
#include "imaging/jpeg/JpegBmp.h"

namespace {

// The slide a button jumps to, as the document's position; -1 without one.
int TargetIndex(const ContentDocument& document, const MouseAction& action) {
    const int index =
        action.kind == MouseAction::kJumpToSlide ? document.FindSlideIndex(action.slide) : action.slide;
    return index >= 0 && index < document.GetSlideCount() ? index : -1;
}

// The target slide's stored thumbnail, empty when there is none or it does not decode.
WinBitmap TargetThumbnail(const ContentDocument& document, int index) {
    const JpegBitmap* stored = document.FindSlideThumbnail(index);
    if (!stored) return WinBitmap();
    try {
        return WinBitmapFromJpeg(*stored);
    } catch (const std::exception&) {
        return WinBitmap();
    }
}

// The thumbnail's size (pw, ph) fitted to the box (bw, bh), covering it when cropped,
// centred in the box.
QRect FittedRect(const QRect& box, int pw, int ph, bool crop) {
    const int bw = box.width(), bh = box.height();
    int w = bw, h = bh;
    if (crop == (double(bw) / bh < double(pw) / ph)) {
        w = int(std::int64_t(pw) * bh / ph);
    } else {
        h = int(std::int64_t(ph) * bw / pw);
    }
    return QRect(box.left() + (bw - w) / 2, box.top() + (bh - h) / 2, w, h);
}

}  // namespace

void TAGShape::Draw(QPainter& painter, const RECT& area, const TextVariableSlide* slide) const {
    (void)slide;
    const RECT r = GetPixelRect(area);
    ObjectTurn turn(painter, r, rotation);
    background.Draw(painter, r);
}

void TAGGroup::Draw(QPainter& painter, const RECT& area, const TextVariableSlide* slide) const {
    if (area.right <= area.left || area.bottom <= area.top) return;
    const RECT g = GetPixelRect(area);
    ObjectTurn turn(painter, g, rotation);
    // Off the document's thread the target cannot be looked up: members see the slide given.
    const TextVariableSlide* memberSlide =
        linkedToNavigation && MayReadDocument() ? &GetNavigationTarget() : slide;
    for (const auto& member : members.GetObjects()) {
        // Members are drawn in the outer area's units, their rectangles taken from the group's.
        std::unique_ptr<TandGObj> placed = member->Clone();
        placed->rect = ToRelativeRect(member->GetPixelRect(g), area);
        placed->Draw(painter, area, memberSlide);
    }
}

void TAGSlideNav::Draw(QPainter& painter, const RECT& area, const TextVariableSlide* slide) const {
    (void)slide;
    const ContentDocument* document = DrawingDocument();
    // A worker drawing a list icon shows where the button is, without its thumbnail.
    if (!document && MayReadDocument()) return;
    const RECT r = GetPixelRect(area);
    ObjectTurn turn(painter, r, rotation);
    background.Draw(painter, r);
    QRect box(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    if (thumbnailSize != 100) {
        const int dx = int(std::int64_t(box.width()) * (100 - thumbnailSize) / 200);
        const int dy = int(std::int64_t(box.height()) * (100 - thumbnailSize) / 200);
        box.adjust(dx, dy, -dx, -dy);
    }
    if (box.width() <= 0 || box.height() <= 0) return;
    const int index = document ? TargetIndex(*document, action) : -1;
    const WinBitmap thumbnail = index >= 0 ? TargetThumbnail(*document, index) : WinBitmap();
    if (thumbnail.IsEmpty()) {
        painter.fillRect(box, QColor::fromRgba(0x80000000u));
        return;
    }
    const QRect fitted = FittedRect(box, thumbnail.Width(), thumbnail.Height(), cropThumbnail);
    if (cropThumbnail) painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(fitted, PaintableImage(thumbnail));
}
