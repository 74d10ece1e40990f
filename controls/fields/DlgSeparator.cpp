/*
 * Paints a caption and the rule after it, through the theme when one is active and opens,
 * otherwise with plain painter calls.
 */
#include "controls/fields/DlgSeparator.h"

#include <QPainter>

#include "controls/VisualStyles.h"
#include "platform/gdi/Gdi.h"

CDlgSeparator::CDlgSeparator(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setTextFormat(Qt::PlainText);
}

void CDlgSeparator::paintEvent(QPaintEvent*) {
    const QString caption = text();
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(caption);
    const int textHeight = metrics.height();
    if (IsThemed()) {
        ThemeHandle theme(this, L"Button");
        if (theme) {
            constexpr int kGroupBox = 4;
            CDC dc(this);
            const std::wstring wide = caption.toStdWString();
            RECT rect{0, 0, width(), height()};
            theme.DrawText(&dc, wide.c_str(), rect, kGroupBox, 1, 0);
            // The same rectangle now serves the rule: only its top edge is drawn, so top and left
            // place it. A text height of 16 puts it at y 9.
            rect.top += textHeight / 2 + 1;
            rect.left += textWidth + metrics.horizontalAdvance(QLatin1Char('M'));
            theme.DrawEdge(&dc, kGroupBox, 1, rect, BDR_SUNKENOUTER, BF_TOP);
            return;
        }
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(QColor(0, 0, 200));
    painter.drawText(QPoint(0, metrics.ascent()), caption);
    // The rule stops short of its end point, as a line drawn to (right - 2) does.
    const int y = textHeight / 2;
    const int from = textWidth + 2, to = width() - 3;
    // A caption that fills the width leaves no room, and the line would otherwise run backwards
    // into the text. At width 200 and text width 50 it covers x 52 to 197.
    if (to >= from) {
        painter.setPen(QColor(64, 64, 64));
        painter.drawLine(from, y, to, y);
    }
}
