/*
 * Paints one fill into a pixel rectangle through a painter the caller supplies. A gradient fill
 * becomes a linear gradient of two or three stops, while the other types, textures included, fall
 * through to a plain colour. The fill's overall alpha is applied in both cases.
 */
#include "document/preview/FillPainter.h"

#include <QLinearGradient>

namespace {

// 0xAABBGGRR.
QColor GradientColour(DWORD value) {
    // For example 0xFF402010 gives red 0x10, green 0x20, blue 0x40 and alpha 0xFF, fully opaque.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF), int(value >> 24));
}

QColor SolidColour(COLORREF colour, BYTE alpha) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF), alpha);
}

}  // namespace

void PaintFill(QPainter& painter, const FillProps& fill, const RECT& rect) {
    const QRectF area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (area.isEmpty() || fill.type == FillProps::kNone) return;
    if (fill.type == FillProps::kGradient) {
        const FillGradient& g = fill.gradient;
        QPointF from = area.topLeft(), to = area.topRight();
        if (g.kind == FillGradient::kVertical) to = area.bottomLeft();
        if (g.kind == FillGradient::kDiagonalUp) from = area.bottomLeft(), to = area.topRight();
        if (g.kind == FillGradient::kDiagonalDown) to = area.bottomRight();
        QLinearGradient gradient(from, to);
        // Swapping the colours here leaves only two stop layouts below: a to b, or a to b and back
        // to a.
        const bool swapped = g.variant == FillGradient::kTwoToOne || g.variant == FillGradient::kTwoOneTwo;
        QColor a = GradientColour(swapped ? g.colour2 : g.colour1),
               b = GradientColour(swapped ? g.colour1 : g.colour2);
        // The two alphas multiply: a half-opaque colour in a half-opaque fill comes out a quarter
        // opaque.
        const qreal alpha = fill.Alpha() / 255.0;
        a.setAlphaF(a.alphaF() * alpha), b.setAlphaF(b.alphaF() * alpha);
        gradient.setColorAt(0, a);
        if (g.variant == FillGradient::kOneTwoOne || g.variant == FillGradient::kTwoOneTwo) {
            gradient.setColorAt(0.5, b);
            gradient.setColorAt(1, a);
        } else {
            gradient.setColorAt(1, b);
        }
        painter.fillRect(area, gradient);
        return;
    }
    if (fill.colour == kNoColour) return;
    painter.fillRect(area, SolidColour(fill.colour, fill.Alpha()));
}
