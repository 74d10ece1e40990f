#pragma once
// Control ids of dialog items: a widget carries its id as a property, and a dialog finds
// its items by id (GetDlgItem). Qt places controls inside group boxes and frames, so the
// search goes through nested widgets, but not into a nested scope (a sub-dialog or a
// sheet's page, whose ids are their own) nor into another window.

class QWidget;

inline constexpr const char* kControlIdProperty = "controlId";

void SetControlId(QWidget* widget, int id);
// The widget's id; 0 when it has none.
int GetControlId(const QWidget* widget);
// The dialog's control with that id, the nearest first; null when there is none.
QWidget* GetDlgItem(const QWidget* dialog, int id);
// Makes the widget a scope of its own: a search from an outer dialog finds the widget by
// its own id but none of its controls.
void MarkControlScope(QWidget* widget);
bool IsControlScope(const QWidget* widget);
