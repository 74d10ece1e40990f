#pragma once
// Making a dialog's controls: each with its control id, and with the name a screen reader
// says: its own text, or the text of the label that stands for it. Texts keep their "&"
// mnemonics; the names leave them out.

#include <string>

#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

QString DialogText(const std::wstring& text);
// The text without its mnemonic marks ("&&" stays one "&").
QString StripMnemonic(const QString& text);

// The label names the control (its buddy, so its mnemonic focuses the control) and gives
// it its accessible name.
void SetLabelFor(QLabel* label, QWidget* control);
// For controls without a visible text or label (a picture button takes its command's name).
void SetAccessibleText(QWidget* control, const QString& name);

// Static texts of templates have no id of their own: pass -1.
QLabel* AddLabel(QWidget* parent, int id, const std::wstring& text, QWidget* buddy = nullptr);
QPushButton* AddButton(QWidget* parent, int id, const std::wstring& text);
QCheckBox* AddCheck(QWidget* parent, int id, const std::wstring& text);
QRadioButton* AddRadio(QWidget* parent, int id, const std::wstring& text, QButtonGroup* group);
QLineEdit* AddEdit(QWidget* parent, int id);
QComboBox* AddCombo(QWidget* parent, int id, bool editable = false);
QGroupBox* AddGroup(QWidget* parent, int id, const std::wstring& text);
// A control that a sub-dialog replaces.
QWidget* AddPlaceholder(QWidget* parent, int id);
