#pragma once
// Pieces the show pages build their controls from: lists of fixed choices, rows of a label
// and the control it names, and a list's index exchanged as a record's number.

#include <initializer_list>
#include <utility>

#include "controls/dialogs/DataExchange.h"

class QComboBox;
class QGridLayout;
class QWidget;

QComboBox* AddChoiceList(QWidget* parent, int id, std::initializer_list<const char*> texts);

// Appends one row per pair to the grid: the label (no id of its own) and its control.
void AddLabelledRows(QWidget* parent, QGridLayout* grid,
                     std::initializer_list<std::pair<const wchar_t*, QWidget*>> rows);

// The selected index as the value; a list with no selection keeps the value.
template <class T>
void DDX_CBIndexAs(DataExchange& dx, int id, T& value) {
    int index = int(value);
    DDX_CBIndex(dx, id, index);
    if (dx.Saving() && index >= 0) value = T(index);
}
