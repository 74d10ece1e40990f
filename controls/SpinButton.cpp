#include "controls/SpinButton.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 100;
}  // namespace

CSpinButton::CSpinButton(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
        b->setAutoRaise(false);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(up_, &QToolButton::pressed, this, [this] { Press(1); });
    connect(down_, &QToolButton::pressed, this, [this] { Press(-1); });
    connect(up_, &QToolButton::released, &repeat_, &QTimer::stop);
    connect(down_, &QToolButton::released, &repeat_, &QTimer::stop);
    connect(&repeat_, &QTimer::timeout, this, &CSpinButton::Repeat);
}

void CSpinButton::SetRange(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
}

void CSpinButton::SetPos(int position) { position_ = position; }

void CSpinButton::SetAccelerations(std::vector<Acceleration> table) { accelerations_ = std::move(table); }

void CSpinButton::SetBuddy(QWidget* buddy) {
    if (buddy_) buddy_->removeEventFilter(this);
    buddy_ = buddy;
    if (!buddy) return;
    buddy->installEventFilter(this);
    const QString name = buddy->accessibleName();
    up_->setAccessibleName(name.isEmpty() ? QStringLiteral("Up") : name + QStringLiteral(" up"));
    down_->setAccessibleName(name.isEmpty() ? QStringLiteral("Down") : name + QStringLiteral(" down"));
}

int CSpinButton::StepAfter(qint64 milliseconds) const {
    int step = 1;
    for (const Acceleration& a : accelerations_)
        if (milliseconds >= a.seconds * 1000LL) step = a.step;
    return step;
}

void CSpinButton::Step(int direction) { emit deltaPos(direction); }

void CSpinButton::Press(int direction) {
    direction_ = direction;
    held_.start();
    emit deltaPos(direction);
    repeat_.start(kFirstRepeatMs);
}

void CSpinButton::Repeat() {
    repeat_.setInterval(kRepeatMs);
    emit deltaPos(direction_ * StepAfter(held_.elapsed()));
}

bool CSpinButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
