/*
 * Builds ready-named controls for dialog panels: a square image button, and a slider paired with a
 * label for its value. The given parent owns the widgets, but the slider's row comes back as a
 * layout without a parent, so the caller has to place it.
 */
#include "dialogs/objects/ObjectPanelParts.h"

#include <QHBoxLayout>
#include <QLabel>

#include "controls/ControlId.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/fields/BuddySlider.h"

TBButton24* AddImageButton(QWidget* parent, int id, int image, const QString& name) {
    auto* button = new TBButton24(image, parent);
    SetControlId(button, id);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFixedSize(28, 28);
    button->setToolTip(name);
    SetAccessibleText(button, name);
    return button;
}

QHBoxLayout* AddBuddySlider(QWidget* parent, int id, int valueId, int minimum, int maximum,
                            const std::wstring& suffix, const QString& name) {
    auto* slider = new CBuddySlider(parent, suffix);
    SetControlId(slider, id);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(minimum, maximum);
    slider->setTickInterval(10);
    slider->setTickPosition(QSlider::TicksBelow);
    auto* value = AddLabel(parent, valueId, L"");
    // Room for the maximum with its suffix, such as "100%", so the slider does not change length
    // as the number gains digits.
    value->setMinimumWidth(
        value->fontMetrics().horizontalAdvance(QString::number(maximum) + QString::fromStdWString(suffix)));
    slider->SetBuddy(value);
    SetAccessibleText(slider, name);
    auto* row = new QHBoxLayout;
    row->addWidget(slider, 1);
    row->addWidget(value);
    return row;
}

// The way back to a slider, since AddBuddySlider returns only its row; null when the id belongs to
// another kind of control.
CBuddySlider* SliderOf(QWidget* parent, int id) {
    return qobject_cast<CBuddySlider*>(GetDlgItem(parent, id));
}
