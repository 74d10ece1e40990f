/*
 * Builds lists of fixed choices and rows of a label with its control, so that pages can share one
 * way of laying them out.
 */
#include "dialogs/show/PageRows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "controls/dialogs/DialogControls.h"

QComboBox* AddChoiceList(QWidget* parent, int id, std::initializer_list<const char*> texts) {
    auto* combo = AddCombo(parent, id);
    for (const char* text : texts) combo->addItem(QString::fromLatin1(text));
    return combo;
}

void AddLabelledRows(QWidget* parent, QGridLayout* grid,
                     std::initializer_list<std::pair<const wchar_t*, QWidget*>> rows) {
    for (const auto& [text, control] : rows) {
        // Read again for each pair, because the last one grew the grid. A new QGridLayout already
        // reports one row, so its first pair lands in row 1.
        const int row = grid->rowCount();
        grid->addWidget(AddLabel(parent, -1, text, control), row, 0);
        grid->addWidget(control, row, 1);
    }
}
