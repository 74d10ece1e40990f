/*
 * Builds the controls of a dialog, giving each its text, its control id and, through a label, the
 * name a screen reader says. The Add functions create the widget as a child of the given parent,
 * which owns it, and leave its place in a layout to the caller.
 */
#include "controls/dialogs/DialogControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/ControlId.h"

namespace {
template <class W>
W* WithId(W* widget, int id) {
    // With -1 no id is set.
    if (id != -1) SetControlId(widget, id);
    return widget;
}
}  // namespace

QString DialogText(const std::wstring& text) { return QString::fromStdWString(text); }

QString StripMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            // "Save && E&xit" becomes "Save & Exit": a doubled mark gives one "&" and its second
            // half is skipped, while a single mark is dropped, even at the end.
            out += u'&';
            ++i;
        }
    }
    return out;
}

void SetLabelFor(QLabel* label, QWidget* control) {
    label->setBuddy(control);
    // The name is copied now, so a later change of the label's text needs another call.
    SetAccessibleText(control, StripMnemonic(label->text()));
}

void SetAccessibleText(QWidget* control, const QString& name) {
    control->setAccessibleName(name);
    // An editable list takes the focus in its edit box, which a screen reader names.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
}

QLabel* AddLabel(QWidget* parent, int id, const std::wstring& text, QWidget* buddy) {
    auto* label = WithId(new QLabel(DialogText(text), parent), id);
    if (buddy) SetLabelFor(label, buddy);
    return label;
}

QPushButton* AddButton(QWidget* parent, int id, const std::wstring& text) {
    return WithId(new QPushButton(DialogText(text), parent), id);
}

QCheckBox* AddCheck(QWidget* parent, int id, const std::wstring& text) {
    return WithId(new QCheckBox(DialogText(text), parent), id);
}

QRadioButton* AddRadio(QWidget* parent, int id, const std::wstring& text, QButtonGroup* group) {
    auto* radio = WithId(new QRadioButton(DialogText(text), parent), id);
    if (group) group->addButton(radio);
    return radio;
}

QLineEdit* AddEdit(QWidget* parent, int id) { return WithId(new QLineEdit(parent), id); }

QComboBox* AddCombo(QWidget* parent, int id, bool editable) {
    auto* combo = WithId(new QComboBox(parent), id);
    // This creates the edit box that SetAccessibleText also names, so make the list editable
    // before giving it a label.
    combo->setEditable(editable);
    return combo;
}

QGroupBox* AddGroup(QWidget* parent, int id, const std::wstring& text) {
    return WithId(new QGroupBox(DialogText(text), parent), id);
}

QWidget* AddPlaceholder(QWidget* parent, int id) { return WithId(new QWidget(parent), id); }
