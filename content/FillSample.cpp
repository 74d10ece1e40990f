/*
 * Paints a rectangle with a tiled pattern brush, built on first use and then shared by later
 * calls, and stretches a 32-bit picture over it.
 */
#include "content/FillSample.h"

#include <QBrush>
#include <QImage>
#include <QPainter>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "support/Exceptions.h"

namespace {

constexpr UINT kCheckerboardBitmap = 360;

// The pattern brush, made once; no brush when the resource is missing or unreadable.
const QBrush& CheckerboardBrush() {
    // A failed load is kept as well: the brush stays empty for the rest of the run and the load is
    // not tried again.
    static const QBrush brush = [] {
        WinBitmap pattern;
        try {
            if (!pattern.LoadBitmapResource(kCheckerboardBitmap)) return QBrush();
            pattern.ConvertDepthInPlace(24);
        } catch (const verbose_exception&) {
            return QBrush();
        }
        // The inner QImage only borrows the memory of `pattern`, which ends with this lambda;
        // converting to a different format makes the copy that the brush keeps.
        return QBrush(
            QImage(pattern.Bits(), pattern.Width(), pattern.Height(), pattern.Stride(), QImage::Format_BGR888)
                .convertToFormat(QImage::Format_RGB32));
    }();
    return brush;
}

}  // namespace

void DrawOverCheckerboard(const WinBitmap& picture, const RECT& rect, QPainter& painter) {
    const QRect target(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (target.isEmpty()) return;
    if (CheckerboardBrush().style() != Qt::NoBrush) {
        QBrush placed = CheckerboardBrush();
        // A brush pattern is anchored at the painter's origin, so without this shift the squares
        // would move with the rectangle's position.
        placed.setTransform(QTransform::fromTranslate(rect.left, rect.top));
        painter.fillRect(target, placed);
    }
    if (picture.IsEmpty() || picture.BitsPerPixel() != 32) return;
    const QImage image(picture.Bits(), picture.Width(), picture.Height(), picture.Stride(),
                       QImage::Format_ARGB32_Premultiplied);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}
