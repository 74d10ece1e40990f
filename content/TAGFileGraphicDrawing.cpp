// Pictures and SWF movies in the editor and the previews: the picture object's thumbnail
// over its background, the movie as a cyan placeholder with the movie symbol.
#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>

#include <QPainter>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/ObjectDrawing.h"
#include "content/TAGFileGraphic.h"

namespace {

constexpr UINT kMovieSymbolResource = 439;
// A picture object is drawn as a picture of its own size; a damaged size is held to this.
constexpr int kMaxSide = 8192;

// The program's movie symbol, read once for the whole run; empty when the program has none.
const WinBitmap& MovieSymbol() {
    static WinBitmap symbol;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        try {
            LoadImageResource(symbol, kMovieSymbolResource, L"PNG");
            if (symbol.BitsPerPixel() == 32) symbol.MarkAlphaMode(WinBitmap::AlphaStraight);
        } catch (const std::exception&) {
            symbol.Clear();
        }
    });
    return symbol;
}

// Where a picture should be when there is nothing to show of it: a grey frame crossed
// from corner to corner.
void DrawMissingPicture(QPainter& painter, const QRectF& place) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.setBrush(QColor(0xE0, 0xE0, 0xE0));
    const QRectF frame = place.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRect(frame);
    painter.drawLine(frame.topLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomLeft());
    painter.restore();
}

// The thumbnail resized to w x h in its own depth (8 bits and fewer become 24), with a
// soft shadow of size d grown to its right and bottom when d is not 0.
WinBitmap SizedThumbnail(const WinBitmap& thumbnail, int w, int h, int d) {
    WinBitmap source = thumbnail;  // thumbnails are small; Resize reads a picture it may lend out
    if (source.BitsPerPixel() < 24) source.ConvertDepthInPlace(24);
    WinBitmap sized(w, h, source.BitsPerPixel());
    source.Resize(sized);
    if (sized.BitsPerPixel() == 32) sized.MarkAlphaMode(source.GetAlphaMode());
    if (d > 0) sized.AddDropShadow(d, 0);
    return sized;
}

}  // namespace

void TAGPicture::Draw(QPainter& painter, const RECT& area, const TextVariableSlide* slide) const {
    (void)slide;
    const RECT r = GetPixelRect(area);
    ObjectTurn turn(painter, r, rotation);
    background.Draw(painter, r);
    // 10 pixels for every 480 of the area's height, rounded.
    const int d = dropShadow ? ((area.bottom - area.top) + 24) * 10 / 480 : 0;
    const int w = std::min<int>(kMaxSide, (r.right - r.left) - 2 * borderSize - d);
    const int h = std::min<int>(kMaxSide, (r.bottom - r.top) - 2 * borderSize - d);
    if (w <= 0 || h <= 0) return;
    const QRectF place(r.left + borderSize, r.top + borderSize, w, h);
    const WinBitmap& thumbnail = GetThumbnail();
    if (thumbnail.IsEmpty()) {
        DrawMissingPicture(painter, place);
        return;
    }
    WinBitmap sized;
    try {
        sized = SizedThumbnail(thumbnail, w, h, d);
    } catch (const std::exception&) {
        DrawMissingPicture(painter, place);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QPointF(place.left(), place.top()), PaintableImage(sized));
}

void TAGSwfMovie::Draw(QPainter& painter, const RECT& area, const TextVariableSlide* slide) const {
    (void)slide;
    const RECT r = GetPixelRect(area);
    ObjectTurn turn(painter, r, rotation);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor::fromRgba(0xFF00FFFFu), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(r.left + 2, r.top + 2, (r.right - r.left) - 4, (r.bottom - r.top) - 4));

    const WinBitmap& symbol = MovieSymbol();
    if (symbol.IsEmpty()) return;
    const double scale = double(area.bottom - area.top) / 480.0;
    const int sw = int(std::floor(symbol.Width() * scale + 0.5));
    const int sh = int(std::floor(symbol.Height() * scale + 0.5));
    if (sw <= 0 || sh <= 0) return;
    const int x = r.left + ((r.right - r.left) - sw) / 2;
    const int y = r.top + ((r.bottom - r.top) - sh) / 2;
    painter.setClipRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(x, y, sw, sh), PaintableImage(symbol));
}
