/*
 * Draws the list's small signs from lines, shapes and a letter instead of image files. Both
 * functions save the painter, move its origin to the given corner, draw in fixed coordinates and
 * restore it, so callers find their pen, brush and position unchanged. Neither switch has a
 * default: a new enumerator would draw just the disc, or nothing at all for a line glyph, until it
 * gets a case.
 */
#include "app/view/SlideListGlyphs.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

void DrawSlideIndicator(QPainter& painter, QPoint at, SlideIndicator indicator) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(at);
    // A light disc keeps the sign readable over any picture.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(QRectF(0, 0, 16, 16));
    switch (indicator) {
        case SlideIndicator::kSound:  // a musical note
            // The pen is still off from the disc, so the note's head is a plain fill; the stem and
            // its tail need the pen set below.
            painter.setBrush(Qt::black);
            painter.drawEllipse(QRectF(3, 10, 5, 4));
            painter.setPen(QPen(Qt::black, 1.5));
            painter.drawLine(QPointF(7.5, 12), QPointF(7.5, 3));
            painter.drawLine(QPointF(7.5, 3), QPointF(12, 5));
            break;
        // The braces give the font its own scope, since the later case labels may not jump past
        // its initialisation.
        case SlideIndicator::kObjects: {  // the letter A
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPixelSize(13);
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(QColor(0, 0, 160));
            painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
            break;
        }
        case SlideIndicator::kFlag:  // a red flag
            painter.setPen(QPen(Qt::black, 1.2));
            painter.drawLine(QPointF(4, 2), QPointF(4, 14));
            // The pole needed the pen; the cloth is drawn without an outline.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(220, 0, 0));
            painter.drawPolygon(QPolygonF({QPointF(4.5, 2), QPointF(13, 5), QPointF(4.5, 8)}));
            break;
        case SlideIndicator::kCameraMove:  // a magnifier
            // Without this the lens would be filled with the disc's brush.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::black, 1.5));
            painter.drawEllipse(QRectF(2.5, 2.5, 7, 7));
            painter.setPen(QPen(Qt::black, 2.5));
            // The lens has its centre at (6, 6) and a radius of 3.5, so its edge on the diagonal
            // is near 8.5 and the handle starts just beyond it.
            painter.drawLine(QPointF(9, 9), QPointF(13.5, 13.5));
            break;
    }
    painter.restore();
}

void DrawSlideLineGlyph(QPainter& painter, QPoint at, SlideLineGlyph glyph) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(at);
    switch (glyph) {
        case SlideLineGlyph::kFolder:
            painter.setPen(QColor(150, 110, 20));
            painter.setBrush(QColor(240, 200, 80));
            // Half coordinates put the one pixel outline on pixel centres, which keeps it sharp
            // under antialiasing. The tab drawn next ends at 4.5, the top edge of this body.
            painter.drawRect(QRectF(1.5, 4.5, 15, 10));
            painter.drawRect(QRectF(1.5, 2.5, 6, 2));
            break;
        case SlideLineGlyph::kClock:
            painter.setPen(QPen(Qt::black, 1.2));
            painter.setBrush(Qt::white);
            painter.drawEllipse(QRectF(2, 1, 14, 14));
            // Both hands start at (9, 8), the centre of the 14 pixel face.
            painter.drawLine(QPointF(9, 8), QPointF(9, 4));
            painter.drawLine(QPointF(9, 8), QPointF(12, 9));
            break;
        case SlideLineGlyph::kTransition:
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 120, 0));
            // An arrow symmetrical about y = 8: a shaft from 6 to 10 and a head from 2 to 14 with
            // its tip at x = 17.
            painter.drawPolygon(QPolygonF({QPointF(1, 6), QPointF(10, 6), QPointF(10, 2), QPointF(17, 8),
                                           QPointF(10, 14), QPointF(10, 10), QPointF(1, 10)}));
            break;
    }
    painter.restore();
}
