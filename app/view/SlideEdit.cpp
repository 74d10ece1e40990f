/*
 * Lays out a strip of slide controls at fixed pixel positions and keeps its texts and options
 * button current. The constructor makes every control a child, so Qt deletes them with the strip.
 * SetOptionsAction then ties the button to an action, and SetTexts fills in what depends on the
 * slide. The combo box and the time fields are not connected to anything here; the owner reaches
 * them through the accessors.
 */
#include "app/view/SlideEdit.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "app/view/SecondsSpinBox.h"
#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"

namespace {

QFont ArialFont(int pixels, QFont::Weight weight) {
    QFont font(QStringLiteral("Arial"));
    // Pixels rather than points, to match the fixed geometry of the controls at any screen
    // resolution.
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

}  // namespace

CSlideEdit::CSlideEdit(QWidget* parent) : QFrame(parent) {
    SetControlId(this, kStripId);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The strip lies over a list row, which would show through an unfilled background.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    const QFont labelFont = ArialFont(15, QFont::Medium);

    name_ = new QLabel(this);
    name_->setFont(ArialFont(18, QFont::DemiBold));
    QPalette namePalette = name_->palette();
    namePalette.setColor(QPalette::WindowText, QColor(16, 16, 200));
    name_->setPalette(namePalette);
    name_->move(5, 5);

    movement_ = new QLabel(this);
    movement_->setFont(labelFont);
    movement_->setGeometry(5, 40, 93, 20);
    slideTime_ = new SecondsSpinBox(this);
    SetControlId(slideTime_, kSlideTimeId);
    slideTime_->setFont(labelFont);
    slideTime_->setGeometry(100, 38, 98, 24);
    // Named by its slide's movement once a slide is shown ("Show time").
    SetAccessibleText(slideTime_, QStringLiteral("Slide time"));

    QLabel* transitionLabel = new QLabel(QStringLiteral("&Transition:"), this);
    transitionLabel->setFont(labelFont);
    transitionLabel->setGeometry(5, 69, 64, 20);
    transitions_ = new QComboBox(this);
    SetControlId(transitions_, kTransitionId);
    transitions_->setFont(labelFont);
    transitions_->setGeometry(70, 65, 95, 24);
    SetLabelFor(transitionLabel, transitions_);
    transitionTime_ = new SecondsSpinBox(this);
    SetControlId(transitionTime_, kTransitionTimeId);
    transitionTime_->setFont(labelFont);
    transitionTime_->setGeometry(170, 65, 98, 24);
    SetAccessibleText(transitionTime_, QStringLiteral("Transition time"));

    options_ = new QToolButton(this);
    SetControlId(options_, kOptionsId);
    options_->setText(QStringLiteral("Options..."));
    options_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    options_->setFont(labelFont);
    options_->setGeometry(274, 65, 84, 24);
    options_->setEnabled(false);
    SetAccessibleText(options_, QStringLiteral("Transition Options"));
}

void CSlideEdit::SetOptionsAction(QAction* action) {
    // Not the button's default action, which would show the action's text without its dots.
    const auto follow = [this, action] {
        options_->setEnabled(action->isEnabled());
        options_->setToolTip(action->toolTip());
    };
    // With the button as context, the connection ends when the button is deleted.
    connect(action, &QAction::changed, options_, follow);
    connect(options_, &QToolButton::clicked, action, &QAction::trigger);
    // The changed signal tells only of later changes, so the present state is copied here.
    follow();
}

void CSlideEdit::SetTexts(const QString& name, const QString& movementKind) {
    // A strip 300 wide leaves 280 for the name. The text is shortened for the width at this
    // moment, so a resize needs another call.
    const int room = std::max(0, width() - 20);
    name_->resize(room, 22);
    name_->setText(name_->fontMetrics().elidedText(name, Qt::ElideRight, room));
    movement_->setText(movementKind + QStringLiteral(" for:"));
    // The full name, since the label may hold a shortened one.
    setAccessibleName(name);
    SetAccessibleText(slideTime_, movementKind + QStringLiteral(" time"));
}

// Double-clicks on the labels arrive here too, because a plain QLabel passes them to its parent.
void CSlideEdit::mouseDoubleClickEvent(QMouseEvent*) {
    emit doubleClicked();
}
