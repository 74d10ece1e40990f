/*
 * Lays out the controls in one row and keeps the two up-down positions itself, in hundredths of a
 * second. A spin's delta goes through Step, which stores the new position and emits
 * positionChanged; SetPosition stores without that signal, so the owner can load a slide's times
 * without hearing them back. The time labels start empty and are not written here, so the owner
 * fills them through Text.
 */
#include "app/SlideBar.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "controls/ControlId.h"
#include "controls/StringTable.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/DialogControls.h"

namespace {
// Tool tips of the rotate buttons: the text after the backslash of their strings.
constexpr UINT kRotateLeftTip = 186;
constexpr UINT kRotateRightTip = 187;

// Takes the part after the last backslash; a string without one comes back whole.
QString TipOf(UINT id) {
    const QString text = QString::fromStdWString(LoadResourceString(id));
    return text.section(QLatin1Char('\\'), -1);
}

// Any id other than the transition spin lands in slot 1, so callers must pass one of the two spin
// ids.
int Slot(int spinId) {
    return spinId == CSlideBar::kTransitionSpin ? 0 : 1;
}
}  // namespace

const std::vector<SpinAccel>& CSlideBar::SpinAcceleration() {
    // Steps are in hundredths: a fresh press moves by 0.10 s, one held for five seconds by 10 s at
    // a time.
    static const std::vector<SpinAccel> table = {{0, 10}, {1, 20}, {2, 50}, {3, 100}, {4, 200}, {5, 1000}};
    return table;
}

CSlideBar::CSlideBar(QWidget* parent) : QWidget(parent) {
    SetControlId(this, kTemplateId);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);

    // Made before its label, which takes it as an argument; the layout still puts the label first.
    transitions_ = AddCombo(this, kTransitionList);
    transitions_->setMinimumContentsLength(14);
    layout->addWidget(AddLabel(this, -1, L"Transition:", transitions_));
    layout->addWidget(transitions_);
    // Choosing a transition opens nothing; its options are asked for here.
    optionsAction_ = new QAction(QStringLiteral("Options..."), this);
    optionsAction_->setData(kOptionsButton);
    optionsAction_->setToolTip(QStringLiteral("Change the options of the slide's transition"));
    optionsButton_ = new QToolButton(this);
    SetControlId(optionsButton_, kOptionsButton);
    // The button takes its text, tool tip and enabled state from the action, so enabling or
    // disabling the action is enough.
    optionsButton_->setDefaultAction(optionsAction_);
    optionsButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SetAccessibleText(optionsButton_, QStringLiteral("Transition Options"));
    layout->addWidget(optionsButton_);

    const int spinIds[2] = {kTransitionSpin, kSlideSpin};
    const int textIds[2] = {kTransitionText, kSlideText};
    const char* names[2] = {"Transition time", "Slide time"};
    for (int i = 0; i < 2; ++i) {
        texts_[i] = AddLabel(this, textIds[i], L"");
        texts_[i]->setMinimumWidth(90);
        spins_[i] = new CSpinButton(this);
        SetControlId(spins_[i], spinIds[i]);
        SetAccessibleText(spins_[i], QString::fromLatin1(names[i]));
        spins_[i]->setToolTip(QString::fromLatin1(names[i]));
        spins_[i]->SetAcceleration(SpinAcceleration());
        // Its buddy is a text: the spin takes the keyboard itself.
        spins_[i]->SetFocusable(true);
        // A local copy for the lambdas to hold by value, as they run long after the loop and its
        // arrays are gone. The accessible text shows 250 as "2.50 seconds".
        const int id = spinIds[i];
        // Its value is the bar's position, hundredths of a second.
        spins_[i]->SetAccessibleValue(
            {[this, id] { return Position(id); }, 0, kSpinMaximum,
             [](int hundredths) { return QStringLiteral("%1 seconds").arg(hundredths / 100.0, 0, 'f', 2); }});
        connect(spins_[i], &CSpinButton::deltaPos, this, [this, id](int delta) { Step(id, delta); });
        layout->addSpacing(8);
        layout->addWidget(texts_[i]);
        layout->addWidget(spins_[i]);
    }

    const int buttonIds[2] = {kRotateLeft, kRotateRight};
    const UINT tips[2] = {kRotateLeftTip, kRotateRightTip};
    layout->addSpacing(8);
    for (int i = 0; i < 2; ++i) {
        rotate_[i] = new TBButton24(i, this);
        SetControlId(rotate_[i], buttonIds[i]);
        rotate_[i]->setToolTip(TipOf(tips[i]));
        SetAccessibleText(rotate_[i], TipOf(tips[i]));
        const int id = buttonIds[i];
        connect(rotate_[i], &QAbstractButton::clicked, this, [this, id] { emit rotate(id); });
        layout->addWidget(rotate_[i]);
    }
    layout->addStretch(1);

    // The activated signal comes from the user's choice only, so filling the list or setting its
    // index from code does not emit transitionChosen.
    connect(transitions_, &QComboBox::activated, this, &CSlideBar::transitionChosen);
    setEnabled(false);
}

CSpinButton* CSlideBar::Spin(int id) const {
    // An unknown id gives null here, unlike in Position, which falls back to the second slot.
    return id == kTransitionSpin ? spins_[0] : id == kSlideSpin ? spins_[1] : nullptr;
}

QLabel* CSlideBar::Text(int id) const {
    return id == kTransitionText ? texts_[0] : id == kSlideText ? texts_[1] : nullptr;
}

TBButton24* CSlideBar::RotateButton(int id) const {
    return id == kRotateLeft ? rotate_[0] : id == kRotateRight ? rotate_[1] : nullptr;
}

int CSlideBar::Position(int spinId) const {
    return positions_[Slot(spinId)];
}

void CSlideBar::SetPosition(int spinId, int value) {
    const int slot = Slot(spinId);
    value = std::clamp(value, 0, kSpinMaximum);
    // Compared after clamping: 12,000 set on a spin already at 10,000 changes nothing and sends no
    // accessibility notice.
    if (positions_[slot] == value) return;
    positions_[slot] = value;
    spins_[slot]->AccessibleValueChanged();
}

void CSlideBar::Step(int spinId, int delta) {
    const int value = Position(spinId) + delta;
    // An overshooting step is dropped whole, not cut to the limit: at 9,950 a delta of 100 leaves
    // 9,950.
    if (value < 0 || value > kSpinMaximum) return;
    // Stored before the notice and the signal, so a listener that calls Position gets the new
    // value.
    positions_[Slot(spinId)] = value;
    spins_[Slot(spinId)]->AccessibleValueChanged();
    emit positionChanged(spinId, value);
}
