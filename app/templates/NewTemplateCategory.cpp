/*
 * Asks for a category name in a single field and stores it in name_ when the exchange saves.
 * DDV_LibraryName is shared with the Save Template dialog, so categories and templates obey the
 * same naming rules.
 */
#include "app/templates/NewTemplateCategory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/templates/TemplateFiles.h"
#include "controls/dialogs/DialogControls.h"

CNewTemplateCategory::CNewTemplateCategory(QWidget* parent) : CTipDialog(kTemplateId, parent, false) {
    setWindowTitle(QStringLiteral("New Category"));
    QLineEdit* name = AddEdit(this, kNameId);
    auto* row = new QHBoxLayout;
    row->addWidget(AddLabel(this, -1, L"Category &name", name));
    row->addWidget(name, 1);

    Body()->addLayout(row);
    AddOkCancelButtons();
    setMinimumWidth(320);
}

void CNewTemplateCategory::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, kNameId, name_);
    DDV_LibraryName(dx, name_);
}

void DDV_LibraryName(DataExchange& dx, const std::wstring& name) {
    // Loading the fields is not checked; otherwise the prompt's initially empty name would be
    // refused on opening.
    if (!dx.Saving()) return;
    const std::wstring refusal = CheckLibraryName(name);
    if (!refusal.empty()) dx.Fail(refusal);
}
