/*
 * Paints the wizard's pictures in code. The badge is drawn first on a transparent ground, and the
 * header and side pictures then take it as input and blend it over their own background.
 */
#include "publish/dialogs/WebsiteWizardPictures.h"

#include <QLinearGradient>
#include <QPainter>

QImage WebsiteWizardBadge(bool editing) {
    QImage badge(64, 64, QImage::Format_ARGB32_Premultiplied);
    badge.fill(Qt::transparent);
    QPainter p(&badge);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 2));
    p.setBrush(QColor(0x6f, 0xa8, 0xdc));
    p.drawEllipse(QRectF(6, 6, 52, 52));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(20, 6, 24, 52));
    p.drawLine(QPointF(6, 32), QPointF(58, 32));
    p.drawLine(QPointF(32, 6), QPointF(32, 58));
    if (editing) {
        p.setPen(QPen(QColor(0xc0, 0x60, 0x10), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(36, 58), QPointF(60, 34));
    }
    return badge;
}

QImage WebsiteWizardHeader(const QImage& badge) {
    // RGB888 has no alpha, so the white fill must come before the badge is blended in.
    QImage header(badge.size(), QImage::Format_RGB888);
    header.fill(Qt::white);
    QPainter(&header).drawImage(0, 0, badge);
    return header;
}

QImage WebsiteWizardSide(const QImage& badge) {
    QImage side(164, 628, QImage::Format_RGB888);
    QPainter p(&side);
    QLinearGradient fill(0, 0, 0, side.height());
    fill.setColorAt(0, QColor(0x2b, 0x5c, 0x9e));
    fill.setColorAt(1, QColor(0x0c, 0x22, 0x44));
    p.fillRect(side.rect(), fill);
    // x is 164 - 58 = 106, which puts the globe's right edge, at 58 in the badge, on the picture's
    // edge.
    p.drawImage(side.width() - 58, 10, badge);
    return side;
}
