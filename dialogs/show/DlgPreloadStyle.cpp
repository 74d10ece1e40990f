/*
 * Picks the options panel from the run-time type of the style, and builds the position list that
 * the panels share.
 */
#include "dialogs/show/DlgPreloadStyle.h"

#include <QComboBox>

#include "dialogs/show/DlgPreloadSmoothBar.h"
#include "dialogs/show/DlgPreloadText.h"
#include "dialogs/show/PageRows.h"

std::unique_ptr<CDlgPreloadStyle> CreatePreloadOptionsDialog(const PreloadStyle& style) {
    if (auto* text = dynamic_cast<const PreloadText*>(&style))
        return std::make_unique<CDlgPreloadText>(*text);
    if (auto* bar = dynamic_cast<const PreloadSmoothBar*>(&style))
        return std::make_unique<CDlgPreloadSmoothBar>(*bar);
    // Any style that is neither of the two kinds above gets the empty panel, so the result is not
    // null.
    return std::make_unique<CDlgPreloadNone>();
}

QComboBox* AddPreloadPositionList(QWidget* parent, int id) {
    return AddChoiceList(parent, id, {"Top", "Upper", "Middle", "Lower", "Bottom"});
}
