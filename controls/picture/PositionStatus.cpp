/*
 * Paints a strip of read-outs (left and top, width by height, angle) from one stored set of
 * values, with an up-down and two image buttons held at its right edge. SetValues compares new
 * numbers with the stored ones, stores them and repaints just the fields that differ; paintEvent
 * reads its numbers from that store. Input leaves as signals: the up-down's value through
 * spinMoved, button clicks and the second button's double-click as notify codes.
 */
#include "controls/picture/PositionStatus.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include "controls/ControlId.h"
#include "controls/StringTable.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/dialogs/Tips.h"

namespace {

constexpr int kSpinWidth = 40;
constexpr int kButtonSize = 20;
// The fields start 20 pixels after the icons, which paintEvent draws at x 0, 100 and 200. Moving a
// field means moving its icon as well.
const QRect kPositionField(20, 4, 100, 16);
const QRect kSizeField(120, 4, 100, 16);
const QRect kAngleField(220, 4, 100, 16);
constexpr int kTextStringSpin = 178, kTextStringFirst = 117, kTextStringSecond = 490;

// The three field icons, 16 x 16 in black: position (a cross hair), size (a double arrow
// across a box corner) and angle (two rays with an arc).
void DrawIcon(QPainter& p, int index, QPoint at) {
    p.save();
    p.translate(at);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    switch (index) {
        case 0:
            p.drawEllipse(QRect(3, 3, 9, 9));
            p.drawLine(7, 0, 7, 15);
            p.drawLine(0, 7, 15, 7);
            break;
        case 1:
            p.drawRect(QRect(1, 1, 13, 13));
            p.drawLine(4, 11, 11, 4);
            p.drawLine(11, 4, 7, 4);
            p.drawLine(11, 4, 11, 8);
            p.drawLine(4, 11, 8, 11);
            p.drawLine(4, 11, 4, 7);
            break;
        default:
            p.drawLine(1, 14, 15, 14);
            p.drawLine(1, 14, 12, 3);
            // Arc angles are in sixteenths of a degree, so this sweeps 45 degrees. The box is
            // centred on (1, 14), where both rays meet: -6 + 7 = 1 and 7 + 7 = 14.
            p.drawArc(QRect(-6, 7, 14, 14), 0, 45 * 16);
            break;
    }
    p.restore();
}

QString TipToolTip(int stringId) {
    return QString::fromStdWString(SplitTipString(LoadResourceString(stringId)).toolTip);
}

}  // namespace

CPositionStatus::CPositionStatus(QWidget* parent) : QWidget(parent) {
    SetControlId(this, kControlId);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setFixedHeight(kHeight);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setWeight(QFont::Medium);
    setFont(font);

    spin_ = new QScrollBar(Qt::Horizontal, this);
    spin_->setRange(0, 0);
    spin_->setPageStep(1);
    SetControlId(spin_, kSpinId);
    SetAccessibleText(spin_, QString::fromStdWString(LoadResourceString(kTextStringSpin)));
    spin_->resize(kSpinWidth, kHeight);
    connect(spin_, &QScrollBar::valueChanged, this, &CPositionStatus::spinMoved);

    first_ = new TBButton16(0, this);
    second_ = new TBButton16(1, this);
    for (auto [button, id, stringId] : {std::tuple{first_, kFirstButtonId, kTextStringFirst},
                                        std::tuple{second_, kSecondButtonId, kTextStringSecond}}) {
        SetControlId(button, id);
        SetAccessibleText(button, TipToolTip(stringId));
        button->resize(kButtonSize, kButtonSize);
    }
    connect(first_, &QAbstractButton::clicked, this, [this] {
        setFocus();  // the strip takes the focus back from the button
        emit notify(0);
    });
    connect(second_, &QAbstractButton::clicked, this, [this] { emit notify(1); });
    second_->installEventFilter(this);
}

bool CPositionStatus::eventFilter(QObject* watched, QEvent* event) {
    // The second click of a double-click is the double-click, not another click.
    if (watched == second_ && event->type() == QEvent::MouseButtonDblClick) {
        // Taking the event keeps the second press from the button, which then emits no second
        // clicked. A double-click reaches the owner as notify(1), then notify(2).
        emit notify(2);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QSize CPositionStatus::sizeHint() const {
    return QSize(
        parentWidget() ? parentWidget()->width() : kAngleField.right() + kSpinWidth + 3 * kButtonSize,
        kHeight);
}

void CPositionStatus::resizeEvent(QResizeEvent*) {
    const int w = width();
    spin_->move(w - kSpinWidth, 0);
    // At a width of 400 the up-down takes x 360 to 399, the first button 340 to 359 and the second
    // 320 to 339, just clear of the angle field's last pixel at 319.
    first_->move(w - 60, 0);
    second_->move(w - 80, 0);
}

// Size is compared as differences: going from (10, 10, 50, 30) to (15, 10, 55, 30) keeps 40 x 20,
// so just the position field is added.
QRegion CPositionStatus::FieldsToRedraw(const Values& before, const Values& after) {
    QRegion region;
    if (before.right - before.left != after.right - after.left ||
        before.bottom - before.top != after.bottom - after.top)
        region += kSizeField;
    if (before.left != after.left || before.top != after.top) region += kPositionField;
    if (before.angle != after.angle) region += kAngleField;
    return region;
}

void CPositionStatus::SetValues(int left, int top, int right, int bottom, int angle) {
    const Values next{left, top, right, bottom, angle};
    const QRegion changed = FieldsToRedraw(values_, next);
    // Stored before repaint, which paints at once and reads values_.
    values_ = next;
    if (!changed.isEmpty()) repaint(changed);
}

void CPositionStatus::SetSpin(int maximum, int position) {
    // setRange pulls the current value into the new range and setValue may change it again, so
    // spinMoved can be emitted from here: at 7, SetSpin(3, 1) reports 3 and then 1.
    spin_->setRange(0, maximum);
    spin_->setValue(position);
}

void CPositionStatus::SetShowAngle(bool show) {
    if (show == showAngle_) return;
    showAngle_ = show;
    // Redraws the whole strip, because the angle's icon lies outside kAngleField.
    update();
}

void CPositionStatus::AddTips(CToolTipCtrlEx& tips) {
    tips.AddTip(this, TipEntry{kSpinId, kTextStringSpin});
    tips.AddTip(this, TipEntry{kFirstButtonId, kTextStringFirst});
    tips.AddTip(this, TipEntry{kSecondButtonId, kTextStringSecond});
}

// Draws all shown fields on any repaint; the clip set by repaint(changed) limits what reaches the
// screen.
void CPositionStatus::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QColor(0, 0, 200));
    const Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    p.drawText(kPositionField, align, QStringLiteral("%1, %2").arg(values_.left).arg(values_.top));
    p.drawText(kSizeField, align,
               QStringLiteral("%1 x %2").arg(values_.right - values_.left).arg(values_.bottom - values_.top));
    if (showAngle_) p.drawText(kAngleField, align, QStringLiteral("%1\u00B0").arg(values_.angle));
    DrawIcon(p, 0, QPoint(0, 4));
    DrawIcon(p, 1, QPoint(100, 4));
    if (showAngle_) DrawIcon(p, 2, QPoint(200, 4));
}
