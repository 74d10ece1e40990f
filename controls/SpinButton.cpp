/*
 * Draws the two arrow halves and turns presses, held buttons and arrow keys into deltaPos signals.
 * A left press sets the direction, starts the clock of the held time and the repeat timer; Repeat
 * then sends growing steps by that clock until Stop clears the direction. Stop runs on release and
 * when the spin is disabled. Keys, the spin's own or the buddy's, send one step per key event and
 * leave the timer alone.
 */
#include "controls/SpinButton.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "controls/SpinButtonAccessible.h"

// Whole seconds index the table, held within 0 to 5: 2500 ms gives index 2 and so 5 steps, 7000 ms
// gives index 5 and so 100.
int SpinAcceleration(int heldMs) {
    static constexpr int increments[] = {1, 2, 5, 10, 20, 100};
    int seconds = heldMs / 1000;
    if (seconds < 0) seconds = 0;
    if (seconds > 5) seconds = 5;
    return increments[seconds];
}

int CSpinButton::IncrementAfter(int heldMs) const {
    if (accel_.empty()) return SpinAcceleration(heldMs);
    int increment = accel_.front().increment;
    // The last row whose time has come wins, which is why the rows must ascend. With rows {0, 1}
    // and {2, 5}, 1999 ms gives 1 and 2000 ms gives 5.
    for (const SpinAccel& step : accel_)
        if (heldMs >= step.seconds * 1000) increment = step.increment;
    return increment;
}

void CSpinButton::SetFocusable(bool focusable) {
    setFocusPolicy(focusable ? Qt::StrongFocus : Qt::NoFocus);
}

CSpinButton::CSpinButton(QWidget* parent) : QWidget(parent) {
    InstallSpinButtonAccessibility();
    setFocusPolicy(Qt::NoFocus);
    repeat_.setSingleShot(false);
    connect(&repeat_, &QTimer::timeout, this, &CSpinButton::Repeat);
}

QSize CSpinButton::sizeHint() const {
    return QSize(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this), 20);
}

void CSpinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int half = height() / 2;
    // The lower half takes the odd pixel: a height of 21 splits into 10 and 11. mousePressEvent
    // divides at the same height / 2, so the half drawn as pressed is the one that was hit.
    const QRect parts[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = parts[i];
        const bool down = direction_ == (i == 0 ? 1 : -1);
        option.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
        option.rect = parts[i].adjusted(2, 1, -2, -1);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &option,
                               &painter, this);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void CSpinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return QWidget::mousePressEvent(event);
    direction_ = event->position().y() < height() / 2 ? 1 : -1;
    held_.start();
    update();
    emit deltaPos(direction_ * IncrementAfter(0));
    // The first timeout waits for the longer start delay; Repeat then changes the interval to the
    // repeat rate.
    repeat_.start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this));
}

void CSpinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Stop();
    QWidget::mouseReleaseEvent(event);
}

void CSpinButton::keyPressEvent(QKeyEvent* event) {
    if (isEnabled() && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        emit deltaPos((event->key() == Qt::Key_Up ? 1 : -1) * IncrementAfter(0));
        return;
    }
    QWidget::keyPressEvent(event);
}

void CSpinButton::changeEvent(QEvent* event) {
    // A disabled widget gets no mouse release, so a held button must be let go here or it would go
    // on repeating.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) Stop();
    QWidget::changeEvent(event);
}

void CSpinButton::Repeat() {
    // A slot of deltaPos may disable the spin during the press, so that Stop runs before
    // mousePressEvent starts the timer. The timeout then finds no direction and ends the repeat.
    if (direction_ == 0) return Stop();
    repeat_.setInterval(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this));
    emit deltaPos(direction_ * IncrementAfter(int(held_.elapsed())));
}

void CSpinButton::Stop() {
    repeat_.stop();
    if (direction_ != 0) {
        direction_ = 0;
        update();
    }
}

void CSpinButton::AccessibleValueChanged() {
    if (!value_.value) return;
    QAccessibleValueChangeEvent changed(this, value_.value());
    QAccessible::updateAccessibility(&changed);
}

void CSpinButton::SetBuddy(QWidget* buddy) {
    // The old buddy must lose the filter first, or its arrow keys would still reach this object.
    // Passing null just detaches.
    if (buddy_) buddy_->removeEventFilter(this);
    buddy_ = buddy;
    if (buddy) buddy->installEventFilter(this);
}

bool CSpinButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step((key == Qt::Key_Up ? 1 : -1) * (accel_.empty() ? 1 : IncrementAfter(0)));
            // Consumes the key, so the buddy does not also act on Up or Down.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
