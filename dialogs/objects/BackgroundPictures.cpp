/*
 * Paints two kinds of small picture in memory: one font glyph filled in black, and a strip of
 * bevel samples. Both are drawn afresh on every call, and nothing is kept between calls. The glyph
 * is drawn at about twice its final size and scaled down at the end.
 */
#include "dialogs/objects/BackgroundPictures.h"

#include <QPainter>

#include "Libraries/mfcgdi/text/GdiPath.h"
#include "Libraries/mfcgdi/text/TTFont.h"

namespace {
constexpr int kPreviewCanvas = 50;
constexpr int kGlyphPixels = 48;
constexpr int kPreviewSide = 24;
}  // namespace

QImage MakeShapePreview(const std::wstring& fontName, BYTE glyph) {
    QImage canvas(kPreviewCanvas, kPreviewCanvas, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    GdiPath path;
    CTTFont font(fontName, kGlyphPixels, 400, false);
    // The painter lives only inside this block, so it has finished with the canvas before scaled()
    // reads it.
    if (font && font.GetTextOutline(path, wchar_t(glyph))) {
        path.Offset(1, 1);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setClipRect(1, 1, kGlyphPixels, kGlyphPixels);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        path.Draw(painter);
    }
    return canvas.scaled(kPreviewSide, kPreviewSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage MakeBevelStrip() {
    QImage strip(kBevelImageSide * kBevelImageCount, kBevelImageSide, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    const QColor face(192, 192, 192), light(240, 240, 240), dark(96, 96, 96);
    for (int index = 0; index < kBevelImageCount; ++index) {
        const QRect square(index * kBevelImageSide + 1, 1, kBevelImageSide - 2, kBevelImageSide - 2);
        painter.fillRect(square, face);
        // Index 3 gives a raised edge of 3 pixels, index 7 a sunken one of 2. Index 0 counts as
        // raised but has size 0, so the loop below draws nothing.
        const int size = index <= 5 ? index : index - 5;  // edge width in pixels
        const bool raised = index <= 5;
        const QColor topLeft = raised ? light : dark, bottomRight = raised ? dark : light;
        for (int edge = 0; edge < size; ++edge) {
            const QRect r = square.adjusted(edge, edge, -edge, -edge);
            painter.setPen(topLeft);
            painter.drawLine(r.topLeft(), r.topRight());
            painter.drawLine(r.topLeft(), r.bottomLeft());
            // Drawn second, so the two corners shared with the top and left lines take this
            // colour.
            painter.setPen(bottomRight);
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomRight());
        }
        painter.setPen(QColor(64, 64, 64));
        painter.setBrush(Qt::NoBrush);
        // drawRect covers one pixel more than the width it is given: 15 here becomes 16, the outer
        // ring of the cell.
        painter.drawRect(square.adjusted(0, 0, -1, -1).adjusted(-1, -1, 1, 1));
    }
    return strip;
}
