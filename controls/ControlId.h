#pragma once
// Control ids of dialog items: a widget carries its id as a property, and a dialog finds
// its items by id among its direct children (GetDlgItem).

class QWidget;

inline constexpr const char* kControlIdProperty = "controlId";

void SetControlId(QWidget* widget, int id);
// The widget's id; 0 when it has none.
int GetControlId(const QWidget* widget);
// The direct child of the dialog with that id; null when there is none.
QWidget* GetDlgItem(const QWidget* dialog, int id);
