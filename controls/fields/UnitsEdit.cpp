/*
 * Keeps a length as a whole display count and shows it in an edit box or in a read-only label, one
 * of them visible at a time. Typing starts a delay, after which the text is parsed, checked
 * against the range and taken; spin clicks and arrow keys skip the text and step the stored value.
 * Loading, stepping and unit changes finish by rewriting both texts from the stored value, which
 * also clears the out-of-range mark. The data exchange commits waiting typing before it reads the
 * value.
 */
#include "controls/fields/UnitsEdit.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "controls/ControlId.h"
#include "controls/dialogs/DataExchange.h"
#include "controls/SpinButton.h"

namespace {

// The unit label sits 6 pixels right of the text and is at least 16 pixels wide; the
// edit box ends 4 pixels before the label's area (the read-only text 3 more).
constexpr int kLabelGap = 6;
constexpr int kLabelMinWidth = 16;

}  // namespace

CUnitsEdit::CUnitsEdit(QWidget* parent)
    : QWidget(parent),
      edit_(new QLineEdit(this)),
      spin_(new CSpinButton(this)),
      unitLabel_(new QLabel(this)),
      readOnlyText_(new QLabel(this)) {
    SetControlId(edit_, kEditId);
    SetControlId(spin_, kSpinId);
    SetControlId(unitLabel_, kUnitLabelId);
    SetControlId(readOnlyText_, kReadOnlyTextId);
    edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    readOnlyText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    unitLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    unitLabel_->setText(QString::fromWCharArray(Unit().name));
    edit_->setAccessibleDescription(unitLabel_->text());
    // SetReadOnly returns early when the mode is unchanged, so the initial read-only state (hidden
    // boxes, no focus) has to be set up here by hand.
    edit_->hide();
    spin_->hide();
    edit_->installEventFilter(this);
    setFocusPolicy(Qt::NoFocus);

    typing_.setSingleShot(true);
    typing_.setInterval(kTypingDelayMs);
    connect(&typing_, &QTimer::timeout, this, &CUnitsEdit::TakeTyped);
    // textEdited comes from the user's edits and not from setText, so Show does not start the
    // delay. Each edit restarts it and withdraws an earlier refusal.
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        if (readOnly_) return;
        outOfRange_ = false;
        typing_.start();
    });
    connect(spin_, &CSpinButton::deltaPos, this, &CUnitsEdit::OnSpin);
    Show();
}

void CUnitsEdit::SetUnits(int index) {
    // Choosing the current unit again does nothing, so step_ stays 1 until the first real change
    // of unit.
    if (index == unitIndex_ || index < 0 || index >= int(kLengthUnits.size())) return;
    const LengthUnit& old = Unit();
    const LengthUnit& unit = kLengthUnits[std::size_t(index)];
    step_ = 1;
    for (int i = 0; i < unit.stepExponent; ++i) step_ *= 10;
    // Must run before unitIndex_ and the texts change: 100 hundredths of an inch become 254
    // hundredths of a centimetre.
    displayValue_ = ConvertDisplayValue(displayValue_, old, unit);
    unitIndex_ = index;
    unitLabel_->setText(QString::fromWCharArray(unit.name));
    edit_->setAccessibleDescription(unitLabel_->text());
    LayOut();
    Show();
}

void CUnitsEdit::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

void CUnitsEdit::SetReadOnly(bool readOnly) {
    if (readOnly == readOnly_) return;
    readOnly_ = readOnly;
    // Waiting typing is dropped, as Show below writes the stored value over it.
    typing_.stop();
    readOnlyText_->setVisible(readOnly);
    edit_->setVisible(!readOnly);
    spin_->setVisible(!readOnly);
    setFocusProxy(readOnly ? nullptr : edit_);
    setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    Show();
}

void CUnitsEdit::SetValue(int base) {
    typing_.stop();
    displayValue_ = DisplayFromBase(base, Unit());
    Show();
}

bool CUnitsEdit::CommitTyping() {
    // If the delay has already run out, the mark left by TakeTyped still answers; it lasts until
    // the next edit or Show.
    if (typing_.isActive()) TakeTyped();
    return outOfRange_;
}

void CUnitsEdit::Show() {
    outOfRange_ = false;
    const QString text = QString::fromStdWString(FormatLengthValue(displayValue_, Unit()));
    readOnlyText_->setText(text);
    edit_->setText(text);
}

// Runs from the timer and from CommitTyping, hence the stop. Accepted text is not reformatted, so
// the user can go on typing undisturbed, and changed is emitted even if the number equals the
// stored one.
void CUnitsEdit::TakeTyped() {
    typing_.stop();
    double number = 0.0;
    if (!ParseTypedLength(edit_->text().toStdWString(), number)) return;
    int candidate = 0;
    // The limits are in display units: 400 typed in inches is 40000 hundredths, above the initial
    // maximum of 32767.
    if (!TypedToDisplay(number, Unit(), candidate) || candidate < minimum_ || candidate > maximum_) {
        outOfRange_ = true;
        return;
    }
    displayValue_ = candidate;
    emit changed();
}

void CUnitsEdit::OnSpin(int delta) {
    if (readOnly_ || delta == 0) return;
    // Typing still waiting is overtaken by the click, as the value it steps from is shown.
    typing_.stop();
    displayValue_ = SpinTarget(displayValue_, step_, delta, minimum_, maximum_);
    Show();
    emit changed();
}

bool CUnitsEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                // Returning true uses up the key, so the line edit does not see it.
                OnSpin(key == Qt::Key_Up ? 1 : -1);
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // Picks up a name that was given or altered after the field was shown.
            ShareName();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The field's label names this widget; a screen reader meets the edit box and the spin
// buttons inside it.
void CUnitsEdit::ShareName() {
    if (accessibleName().isEmpty() || edit_->accessibleName() == accessibleName()) return;
    edit_->setAccessibleName(accessibleName());
    spin_->setAccessibleName(accessibleName());
}

void CUnitsEdit::showEvent(QShowEvent* event) {
    ShareName();
    QWidget::showEvent(event);
}

QSize CUnitsEdit::sizeHint() const {
    return QSize(80, edit_->sizeHint().height());
}

void CUnitsEdit::resizeEvent(QResizeEvent* event) {
    LayOut();
    QWidget::resizeEvent(event);
}

void CUnitsEdit::LayOut() {
    // Room is kept for the widest unit name, so that a change of unit does not move the boxes.
    int labelWidth = kLabelMinWidth;
    for (const LengthUnit& unit : kLengthUnits)
        labelWidth = std::max(
            labelWidth, unitLabel_->fontMetrics().horizontalAdvance(QString::fromWCharArray(unit.name)));
    const int w = width(), h = height();
    // With a width of 120 and a label of 16, the edit box ends at 100, the read-only text at 97,
    // and the label covers 103 up to 119.
    const int editRight = std::max(0, w - (labelWidth + kLabelGap - 2));
    const int spinWidth = std::min(spin_->sizeHint().width(), editRight);
    spin_->setGeometry(0, 0, spinWidth, h);
    edit_->setGeometry(spinWidth, 0, editRight - spinWidth, h);
    const int textRight = std::max(0, editRight - 3);
    readOnlyText_->setGeometry(0, 2, textRight, std::max(0, h - 4));
    unitLabel_->setGeometry(textRight + kLabelGap, 2, labelWidth, std::max(0, h - 4));
}

void DDX_UnitsEdit(DataExchange& dx, int id, int& base) {
    auto* field = dx.ControlAs<CUnitsEdit>(id);
    if (!field) return;
    if (!dx.Saving()) {
        field->SetValue(base);
        return;
    }
    if (field->CommitTyping()) {
        // The range is held in display units but reported in the unit itself: 32767 hundredths of
        // an inch read 327.67, while pixels are divided by 1.
        const double scale = field->Unit().decimals > 0 ? std::pow(10.0, field->Unit().decimals) : 1.0;
        field->Edit()->selectAll();
        dx.Fail(NumberRangeMessage(field->RangeMin() / scale, field->RangeMax() / scale));
    }
    base = field->GetValue();
}
