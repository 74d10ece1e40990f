// The background's outline and its drawing in the editor and on slide pictures; the movie
// writes the same outline as a shape.
#include <algorithm>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "content/TAGBackground.h"
#include "Libraries/mfcgdi/Brushes.h"
#include "platform/gdi/Gdi.h"
#include "Libraries/mfcgdi/WinBitmap.h"
#include "Libraries/mfcgdi/text/TTFont.h"

namespace {

// Height at which a glyph's outline is taken before it is fitted to the rectangle: fine
// enough for any object, small enough for the font engine.
constexpr LONG kGlyphHeight = 1024;

constexpr int kShadowSize = 5;

// Drawn backgrounds are pictures of the object's size; a damaged size is held to this.
constexpr LONG kMaxSide = 8192;

}  // namespace

GdiPath TAGBackground::GetOutline(const RECT& rect) const {
    GdiPath path;
    const LONG w = rect.right - rect.left;
    const LONG h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return path;
    if (fontName == kSymbolFontName && glyph >= '3' && glyph <= '5') {
        const double corner = double((glyph - '2') * 7 * std::max(w, h) / 100);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect.left, rect.top, w, h), corner / 2, corner / 2);
        path.GetFromPath(rounded);
        return path;
    }
    CTTFont font(fontName, kGlyphHeight, 400, false);
    if (!font || !font.GetTextOutline(path, wchar_t(glyph))) return GdiPath();
    path.FitToRect(rect.left, rect.top, rect.right, rect.bottom);
    return path;
}

void TAGBackground::Draw(QPainter& painter, const RECT& rect) const {
    if (!IsVisible()) return;
    const LONG w = std::min(rect.right - rect.left, kMaxSide), h = std::min(rect.bottom - rect.top, kMaxSide);
    if (w <= 0 || h <= 0) return;
    WinBitmap picture(int(w), int(h), 32);
    picture.MarkAlphaMode(1);
    const GdiPath outline = GetOutline(RECT{0, 0, w, h});
    if (!outline.points.empty()) {
        const std::unique_ptr<CBrush> brush = fill.CreateBrush(int(w), int(h));
        if (brush && *brush) {
            if (CDC* dc = picture.GetMemDC()) {
                QPainter& p = *dc->GetPainter();
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setPen(Qt::NoPen);
                p.setBrush(brush->QtBrush());
                outline.Draw(p);
                picture.ReleaseMemDC();
            }
        }
    }
    if (shadow) picture.AddDropShadow(kShadowSize, 0);
    const QImage image(picture.Bits(), picture.Width(), picture.Height(), picture.Stride(),
                       QImage::Format_ARGB32_Premultiplied);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), image);
    painter.restore();
}
