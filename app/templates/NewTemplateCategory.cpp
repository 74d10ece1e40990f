#include "app/templates/NewTemplateCategory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/templates/TemplateFiles.h"
#include "controls/dialogs/DialogControls.h"
#include "platform/msgbox/MessageBoxHook.h"

CNewTemplateCategory::CNewTemplateCategory(QWidget* parent) : CTipDialog(kTemplateId, parent, false) {
    setWindowTitle(QStringLiteral("New Category"));
    QLineEdit* name = AddEdit(this, kNameId);
    auto* row = new QHBoxLayout;
    row->addWidget(AddLabel(this, -1, L"Category &name", name));
    row->addWidget(name, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = AddButton(this, IDOK, L"OK");
    QPushButton* cancel = AddButton(this, IDCANCEL, L"Cancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    Body()->addLayout(row);
    Body()->addLayout(buttons);
    setMinimumWidth(320);
}

void CNewTemplateCategory::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, kNameId, name_);
    DDV_LibraryName(dx, name_);
}

void DDV_LibraryName(DataExchange& dx, const std::wstring& name) {
    if (!dx.Saving()) return;
    const std::wstring refusal = CheckLibraryName(name);
    if (!refusal.empty()) dx.Fail(refusal);
}
