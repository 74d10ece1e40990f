#include "controls/LayeredCaret.h"

#include <cmath>

#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>

CLayeredCaret::CLayeredCaret(QWidget* owner) : QWidget(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Qt's flash time is a whole on-and-off cycle; each phase lasts half of it.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    blink_.setInterval(flash > 0 ? flash / 2 : 0);
    connect(&blink_, &QTimer::timeout, this, &CLayeredCaret::Blink);
    hide();
}

QPointF CLayeredCaret::ShadowOffset(QPoint first, QPoint second) {
    // atan2 stands for atan(dx / dy): the two differ by half a turn at most, which the
    // absolute values below cancel, and atan2 copes with a horizontal line.
    const double a = std::atan2(double(first.x() - second.x()), double(first.y() - second.y())) - M_PI / 4;
    return QPointF(std::abs(std::cos(a)) * M_SQRT2, std::abs(std::sin(a)) * M_SQRT2);
}

void CLayeredCaret::SetLine(QPoint first, QPoint second) {
    first_ = first;
    second_ = second;
    setGeometry(QRect(first, second).normalized().adjusted(-kInflate, -kInflate, kInflate, kInflate));
    update();
    RestartBlink();
}

void CLayeredCaret::Show() {
    if (shown_) return;
    shown_ = true;
    RestartBlink();
}

void CLayeredCaret::Hide() {
    if (!shown_) return;
    shown_ = false;
    blink_.stop();
    hide();
}

void CLayeredCaret::RestartBlink() {
    if (!shown_) return;
    raise();
    show();
    if (blink_.interval() > 0) blink_.start();
}

void CLayeredCaret::Blink() {
    if (shown_) setVisible(!isVisible());
}

void CLayeredCaret::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF origin = geometry().topLeft();
    const QPointF a = QPointF(first_) - origin, b = QPointF(second_) - origin;
    const QPointF offset = ShadowOffset(first_, second_);
    p.setPen(QPen(QColor::fromRgba(0xA0000000u), 2.0));
    p.drawLine(a + offset, b + offset);
    p.setPen(QPen(QColor::fromRgba(0xFFFFFFFFu), 2.0));
    p.drawLine(a, b);
}
