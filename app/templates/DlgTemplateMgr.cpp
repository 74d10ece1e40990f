/*
 * Manages the template library directly on disk while the tabs show it. Each command checks the
 * selection or the name, asks where something would be replaced or removed, changes the files, and
 * refreshes the tabs only after that succeeded. A declined question or a failure therefore leaves
 * the tabs as they were. The tab index and the selected row, held by the tabs, decide what a
 * command works on.
 */
#include "app/templates/DlgTemplateMgr.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/templates/NewTemplateCategory.h"
#include "app/templates/TemplateFiles.h"
#include "controls/ControlId.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/filedialog/FileDialog.h"
#include "controls/filedialog/ProgramFileFilters.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/MessageBoxes.h"
#include "support/PathName.h"

namespace {

constexpr int kIntroTip = 417;
constexpr TipEntry kTips[] = {{1016, 412}, {1017, 415}, {1029, 413}, {1030, 414},
                              {1040, 416}, {1018, 424}, {1019, 425}};

// Makes a button that shows only an image, so the name is given as accessible text for screen
// readers. StrongFocus lets it be reached by Tab as well as by a click.
QAbstractButton* ToolButton(QWidget* parent, int id, int image, const char* name) {
    auto* button = new TBButton24(image, parent);
    SetControlId(button, id);
    SetAccessibleText(button, QString::fromLatin1(name));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFixedSize(32, 32);
    return button;
}

}  // namespace

CDlgTemplateMgr::CDlgTemplateMgr(const std::wstring& templatesFolder, const std::wstring& showFolder,
                                 QWidget* parent)
    : CTemplatePreviewDialog(kTemplateId, templatesFolder, parent), showFolder_(showFolder) {
    setWindowTitle(QStringLiteral("Template Manager"));
    SetTips(kTips, int(std::size(kTips)), kIntroTip);

    // Delete and Export are kept as members because UpdatePreview enables and disables them; the
    // other buttons need no later access.
    delete_ = ToolButton(this, kDeleteId, 2, "Delete");
    QAbstractButton* import = ToolButton(this, kImportId, 56, "Import");
    export_ = ToolButton(this, kExportId, 57, "Export");
    QAbstractButton* addCategory = ToolButton(this, kAddCategoryId, 58, "Add Category");
    QAbstractButton* deleteCategory = ToolButton(this, kDeleteCategoryId, 59, "Delete Category");
    QPushButton* close = AddButton(this, IDOK, L"Close");
    close->setDefault(true);

    connect(delete_, &QAbstractButton::clicked, this, &CDlgTemplateMgr::OnDeleteTemplate);
    connect(import, &QAbstractButton::clicked, this, &CDlgTemplateMgr::OnImport);
    connect(export_, &QAbstractButton::clicked, this, &CDlgTemplateMgr::OnExport);
    connect(addCategory, &QAbstractButton::clicked, this, &CDlgTemplateMgr::OnAddCategory);
    connect(deleteCategory, &QAbstractButton::clicked, this, &CDlgTemplateMgr::OnDeleteCategory);
    connect(close, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
    connect(Tabs(), &CTemplateTabs::templateActivated, this, [this] { EndDialog(IDOK); });

    auto* tools = new QHBoxLayout;
    for (QAbstractButton* button : {delete_, import, export_}) tools->addWidget(button);
    tools->addSpacing(12);
    tools->addWidget(addCategory);
    tools->addWidget(deleteCategory);
    tools->addStretch();
    tools->addWidget(close);
    Body()->addLayout(BrowserLayout(), 1);
    Body()->addLayout(tools);
}

void CDlgTemplateMgr::OnInitDialog() {
    CTemplatePreviewDialog::OnInitDialog();
    Tabs()->FillCategories(TemplatesFolder());
    // The first tab is "General", which exists even when the templates folder cannot be read.
    Tabs()->ShowCategory(0);
}

// Extends the base preview update, so the two buttons that need a template follow the selection
// along with the picture.
void CDlgTemplateMgr::UpdatePreview() {
    CTemplatePreviewDialog::UpdatePreview();
    const bool selected = Tabs()->SelectedRow() >= 0;
    delete_->setEnabled(selected);
    export_->setEnabled(selected);
}

void CDlgTemplateMgr::OnDeleteTemplate() {
    CTemplateTabs& tabs = *Tabs();
    const int row = tabs.SelectedRow();
    if (row < 0) return;
    // The refusal goes by position: "General" is tab 0, and the listing moves "Empty Slide
    // Show.trt" to row 0 when the folder holds it.
    if (tabs.currentIndex() == 0 && row == 0) {
        ErrorBoxF(L"You cannot delete the \"Empty Show\" template");
        return;
    }
    const std::wstring title = tabs.SelectedTitle();
    if (!AskYesNoF(L"Are you sure you want to remove the template\n%s\nand send the file to the recycle bin?",
                   title.c_str()))
        return;
    if (!PathName(tabs.SelectedPath()).Recycle(true)) {
        ErrorBoxF(L"The template\n%s\ncould not be sent to the recycle bin.", title.c_str());
        return;
    }
    // Reached only once the file has gone; the old row number is handed on for the reloaded list.
    tabs.ReloadCategory(row);
}

void CDlgTemplateMgr::OnImport() {
    // A copy for the file dialog to work with, which keeps showFolder_ the same for the next
    // import or export.
    std::wstring startFolder = showFolder_;
    FileDialog dialog(L"Import Template", startFolder, this);
    std::wstring chosen;
    if (!dialog.GetOpenPath(chosen, kTemplateFileFilter)) return;
    const std::wstring title = PathName(chosen).GetTitle();
    // The file goes into the category on display under its own title: "D:\In\Sales.trt" imported
    // into "General" becomes "General\Sales.trt" in the templates folder. The extension is set
    // anew, whatever the chosen file had.
    const std::wstring target = Tabs()->Templates().GetFolder() + title + L"." + kTemplateExtension;
    if (PathName(target).Exists() &&
        !AskYesNoF(L"Are you sure you want to replace the template %s?", title.c_str()))
        return;
    std::wstring error;
    if (!CopyTemplateFile(chosen, target, error)) {
        MessageBoxF(MB_OK | MB_ICONERROR, L"Error copying file:\n%s", error.c_str());
        return;
    }
    Tabs()->ReloadCategory(0);
}

void CDlgTemplateMgr::OnExport() {
    const std::wstring source = Tabs()->SelectedPath();
    if (source.empty()) return;
    std::wstring startFolder = showFolder_;
    FileDialog dialog(L"Export Template", startFolder, this);
    // Offers the template's title as the file name; the dialog then replaces it with the chosen
    // path.
    std::wstring chosen = Tabs()->SelectedTitle();
    if (!dialog.GetSavePath(chosen, kTemplateFileFilter, kTemplateExtension)) return;
    std::wstring error;
    if (!CopyTemplateFile(source, chosen, error))
        MessageBoxF(MB_OK | MB_ICONERROR, L"Error copying file:\n%s", error.c_str());
}

void CDlgTemplateMgr::OnAddCategory() {
    CNewTemplateCategory prompt(this);
    if (prompt.DoModal() != IDOK) return;
    const std::wstring name = prompt.GetName();
    CTemplateTabs& tabs = *Tabs();
    // A category that already has a tab is brought to the front instead of being created again.
    if (const int existing = tabs.FindCategory(name); existing >= 0) {
        tabs.ShowCategory(existing);
        return;
    }
    const PathName folder(WithTrailingBackslash(TemplatesFolder()) + name + L"\\");
    folder.CreateFolder(false);
    // Success is judged by whether the folder exists afterwards, not by CreateFolder, so a folder
    // that was already on disk without a tab gets one too.
    if (!folder.Exists()) {
        ErrorBoxF(L"The category %s could not be created.", name.c_str());
        return;
    }
    // The new tab goes right after the current one: with tab 2 in front it becomes tab 3. This
    // place is not stored, so a later FillCategories may order the tabs differently.
    const int at = tabs.currentIndex() + 1;
    tabs.InsertCategory(at, name);
    tabs.PlaceList();
    tabs.ShowCategory(at);
}

void CDlgTemplateMgr::OnDeleteCategory() {
    CTemplateTabs& tabs = *Tabs();
    const int index = tabs.currentIndex();
    // Covers the first tab and also a negative index, so below this point index is at least 1.
    if (index <= 0) {
        ErrorBoxF(L"You cannot delete the \"General\" category");
        return;
    }
    const std::wstring name = tabs.CategoryAt(index);
    if (!AskYesNoF(L"Are you sure you want to send the category %s and all its templates to the recycle bin?",
                   name.c_str()))
        return;
    // The folder is recycled before its tab is removed, so a failure keeps the category in view.
    if (!PathName(WithTrailingBackslash(TemplatesFolder()) + name).Recycle(true)) {
        ErrorBoxF(L"The category %s could not be sent to the recycle bin.", name.c_str());
        return;
    }
    tabs.RemoveCategory(index);
    tabs.PlaceList();
    // The left neighbour takes over: removing tab 3 shows tab 2. Since index is at least 1, this
    // is never negative.
    tabs.ShowCategory(index - 1);
}
