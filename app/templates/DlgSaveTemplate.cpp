/*
 * Lets the user choose a name, a category tab and the settings for a show to be saved as a
 * template. The constructor builds and wires the controls, OnInitDialog fills the tabs from the
 * folder, and DoDataExchange moves values between the controls and name_ and info. OnOK saves the
 * fields first and then tests the resulting path. The dialog writes no file: the caller takes the
 * path and info after IDOK.
 */
#include "app/templates/DlgSaveTemplate.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/templates/NewTemplateCategory.h"
#include "app/templates/TemplateTabs.h"
#include "controls/ControlId.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/filedialog/FileDialog.h"
#include "controls/filedialog/ProgramFileFilters.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/MessageBoxes.h"
#include "support/PathName.h"

namespace {

constexpr int kIntroTip = 418;
constexpr TipEntry kTips[] = {{1001, 419}, {1040, 421}};

}  // namespace

CDlgSaveTemplate::CDlgSaveTemplate(const std::wstring& templateName, const std::wstring& category,
                                   const std::wstring& templatesFolder, QWidget* parent)
    : CTipDialog(kTemplateId, parent),
      name_(templateName),
      category_(category),
      folder_(templatesFolder),
      tabs_(new CTemplateTabs(this)) {
    setWindowTitle(QStringLiteral("Save Template"));
    SetTips(kTips, int(std::size(kTips)), kIntroTip);

    QLineEdit* name = AddEdit(this, kNameId);
    QLabel* nameLabel = AddLabel(this, -1, L"Template &name:", name);
    // tabs_ is made in the initializer list, so its list already exists for this label.
    QLabel* listLabel = AddLabel(this, -1, L"&Current Templates", tabs_->List());
    QCheckBox* exportable = AddCheck(this, kExportableId, L"Make &Exportable");
    QLineEdit* helpFile = AddEdit(this, kHelpFileId);
    QLabel* helpLabel = AddLabel(this, -1, L"&Help file:", helpFile);
    auto* browse = new TBButton24(17, this);
    SetControlId(browse, kBrowseId);
    SetAccessibleText(browse, QStringLiteral("Browse"));
    browse->setToolTip(QStringLiteral("Browse"));
    browse->setFocusPolicy(Qt::StrongFocus);
    browse->setFixedSize(32, 32);
    auto* description = new QPlainTextEdit(this);
    SetControlId(description, kDescriptionId);
    // Without this, Tab would insert a tab character and the keyboard could not leave the field.
    description->setTabChangesFocus(true);
    // Room for four lines and 12 pixels more: a line spacing of 16 gives 76.
    description->setFixedHeight(description->fontMetrics().lineSpacing() * 4 + 12);
    QLabel* descriptionLabel = AddLabel(this, -1, L"&Description:", description);
    QCheckBox* promptToPreview = AddCheck(this, kPromptToPreviewId, L"&Prompt to Preview");
    QPushButton* save = AddButton(this, IDOK, L"&Save");
    QPushButton* cancel = AddButton(this, IDCANCEL, L"Cancel");
    save->setDefault(true);
    tabs_->setMinimumSize(440, 200);

    connect(browse, &QAbstractButton::clicked, this, &CDlgSaveTemplate::OnBrowse);
    connect(save, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(tabs_, &CTemplateTabs::selectionChanged, this, [this, name](bool byUser) {
        // A selection the user did not make leaves the name alone, so the name passed to the
        // constructor is not overwritten by it. The row test skips the case where nothing is
        // selected.
        if (byUser && tabs_->SelectedRow() >= 0)
            name->setText(QString::fromStdWString(tabs_->SelectedTitle()));
    });

    auto* grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(name, 0, 1, 1, 2);
    grid->addWidget(listLabel, 1, 0, 1, 3);
    grid->addWidget(tabs_, 2, 0, 1, 3);
    grid->setRowStretch(2, 1);
    grid->addWidget(exportable, 3, 0, 1, 3);
    grid->addWidget(helpLabel, 4, 0);
    grid->addWidget(helpFile, 4, 1);
    grid->addWidget(browse, 4, 2);
    grid->addWidget(descriptionLabel, 5, 0, Qt::AlignTop);
    grid->addWidget(description, 5, 1, 1, 2);
    grid->addWidget(promptToPreview, 6, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    Body()->addLayout(grid, 1);
    Body()->addLayout(buttons);
}

void CDlgSaveTemplate::OnInitDialog() {
    tabs_->FillCategories(folder_);
    const int tab = tabs_->FindCategory(category_);
    // A category without a tab falls back to the first one.
    tabs_->ShowCategory(tab < 0 ? 0 : tab);
    CTipDialog::OnInitDialog();
}

// Joins the folder of the tabs' current category, which already ends in a backslash, with name_:
// "C:\T\General\" and "Sales" give "C:\T\General\Sales.trt". Typed text counts only after
// UpdateData(true) has stored it in name_.
std::wstring CDlgSaveTemplate::GetTemplatePath() const {
    return tabs_->Templates().GetFolder() + name_ + L"." + kTemplateExtension;
}

void CDlgSaveTemplate::OnBrowse() {
    auto* field = qobject_cast<QLineEdit*>(GetDlgItem(this, kHelpFileId));
    std::wstring path = field->text().toStdWString();
    FileDialog dialog(L"Select a help file", this);
    if (!dialog.GetOpenPath(path, kAllFilesFilter)) return;
    // The field is set along with info.helpFile, because Save reads the path back from the field
    // through DDX_PathText.
    info.helpFile = path;
    field->setText(QString::fromStdWString(DisplayPath(path)));
}

void CDlgSaveTemplate::OnOK() {
    // Must come first: it brings the typed name into name_, from which the path below is built,
    // and a refused name ends here with the dialog still open.
    if (!UpdateData(true)) return;
    // On No the dialog stays open although name_ and info already hold the new values, so callers
    // should read them only after IDOK.
    if (PathName(GetTemplatePath()).Exists() &&
        !AskYesNoF(L"Are you sure you want to replace the template %s?", name_.c_str()))
        return;
    EndDialog(IDOK);
}

void CDlgSaveTemplate::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, kNameId, name_);
    // Checks name_ right after its transfer, so that the check sees the text just typed.
    DDV_LibraryName(dx, name_);
    DDX_Check(dx, kExportableId, info.exportable);
    DDX_PathText(dx, kHelpFileId, info.helpFile);
    DDX_Text(dx, kDescriptionId, info.description);
    DDX_Check(dx, kPromptToPreviewId, info.promptToPreview);
}
