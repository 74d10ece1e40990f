/*
 * Drives the template manager against a small library on disk and checks both the controls and the
 * files after each command. Most tests open the dialog without a modal loop and call its command
 * handlers directly. Message boxes are answered from the scripted answers, and their texts are
 * collected in boxes. File dialogs return the path set beforehand. Where a handler or DoModal
 * blocks in a modal loop, a ModalAction created before the call acts on the open dialog.
 */
#include "app/templates/DlgTemplateMgr.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "app/templates/NewTemplateCategory.h"
#include "app/templates/tests/TemplateLibraryFixture.h"
#include "controls/ControlId.h"
#include "controls/tests/ModalAction.h"

namespace {

// Reads the rows of the list widget itself, so the tests compare what the user sees and not the
// loaded category data.
QStringList Titles(const CTemplateTabs& tabs) {
    QStringList titles;
    for (int i = 0; i < tabs.List()->count(); ++i) titles << tabs.List()->item(i)->text();
    return titles;
}

// Takes the names from the tab data, where "&" is not doubled as it is in the tab text.
QStringList Categories(const CTemplateTabs& tabs) {
    QStringList names;
    for (int i = 0; i < tabs.count(); ++i) names << QString::fromStdWString(tabs.CategoryAt(i));
    return names;
}

// The tabs come out as General (0), Nature (1) and Plain (2, without templates). In General the
// rows are Empty Slide Show (0), Autumn (1) and Beach (2); the tests address tabs and rows by
// these numbers, so a template added here can shift them.
class TemplateManager : public TemplateLibraryTest {
  protected:
    void SetUp() override {
        TemplateLibraryTest::SetUp();
        WriteTemplate("General", "Empty Slide Show");
        WriteTemplate("General", "Autumn", L"Falling leaves");
        WriteTemplate("General", "Beach");
        WriteTemplate("Nature", "Forest");
        fs::create_directories(CategoryPath("Plain"));
    }

    // EnsureInitialized fills the controls without running the dialog, so a test can work on them
    // directly. The second path is the folder the import test expects its file dialog to start in.
    std::unique_ptr<CDlgTemplateMgr> Open() {
        auto dialog = std::make_unique<CDlgTemplateMgr>(Folder(), Program(root_ / "shows"));
        dialog->EnsureInitialized();
        return dialog;
    }

    bool Enabled(CDlgTemplateMgr& d, int id) { return GetDlgItem(&d, id)->isEnabled(); }
};

TEST_F(TemplateManager, OpensOnGeneralWithTheFirstTemplatePreviewed) {
    auto dialog = Open();
    CTemplateTabs& tabs = *dialog->Tabs();
    EXPECT_EQ(Categories(tabs), QStringList({"General", "Nature", "Plain"}));
    EXPECT_EQ(Titles(tabs), QStringList({"Empty Slide Show", "Autumn", "Beach"}));
    EXPECT_EQ(tabs.SelectedRow(), 0);
    EXPECT_FALSE(dialog->PreviewWindow()->GetPicture().isNull());
    EXPECT_EQ(dialog->PreviewWindow()->GetPicture().size(), QSize(640, 480));

    tabs.List()->setCurrentRow(1);
    // 1216 is the description label's id, kDescriptionId in the shared base dialog.
    EXPECT_EQ(qobject_cast<QLabel*>(GetDlgItem(dialog.get(), 1216))->text(), "Falling leaves");
    // The matte of the template shows in the preview's corner.
    EXPECT_EQ(dialog->PreviewWindow()->GetPicture().pixelColor(2, 2), QColor(0, 255, 0));

    // An empty category: no list, no preview, nothing to delete or export.
    tabs.setCurrentIndex(2);
    EXPECT_TRUE(Titles(tabs).isEmpty());
    EXPECT_TRUE(dialog->PreviewWindow()->GetPicture().isNull());
    EXPECT_FALSE(Enabled(*dialog, CDlgTemplateMgr::kDeleteId));
    EXPECT_FALSE(Enabled(*dialog, CDlgTemplateMgr::kExportId));
}

TEST_F(TemplateManager, TheListLiesInsideTheTabsDisplayArea) {
    auto dialog = Open();
    dialog->resize(700, 500);
    // The list gets its place in resize and show events, and isVisible() below is true only once
    // the dialog itself is shown.
    dialog->show();
    CTemplateTabs& tabs = *dialog->Tabs();
    const QRect list = tabs.List()->geometry();
    const QRect bar = tabs.tabBar()->geometry();
    EXPECT_GE(list.top(), bar.bottom());
    EXPECT_GE(list.left(), 5);
    // QRect::right() is the last pixel inside, so the tab widget ends at width() - 1 and the inset
    // of 5 is taken from there. The bottom edge is reckoned the same way.
    EXPECT_LE(list.right(), tabs.width() - 1 - 5);
    EXPECT_LE(list.bottom(), tabs.height() - 1 - 5);
    EXPECT_TRUE(tabs.List()->isVisible());
}

TEST_F(TemplateManager, DeletingSendsTheFileToTheTrash) {
    auto dialog = Open();
    CTemplateTabs& tabs = *dialog->Tabs();
    tabs.List()->setCurrentRow(2);  // Beach, the last entry

    answers = {IDNO};
    dialog->OnDeleteTemplate();
    EXPECT_TRUE(fs::exists(CategoryPath("General") / "Beach.trt"));

    answers = {IDYES};
    dialog->OnDeleteTemplate();
    // Both the refused and the accepted question are in the list, so the second one is at index 1.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1],
              L"Are you sure you want to remove the template\nBeach\nand send the file to the recycle bin?");
    EXPECT_FALSE(fs::exists(CategoryPath("General") / "Beach.trt"));
    EXPECT_TRUE(fs::exists(TrashFiles() / "Beach.trt"));
    EXPECT_EQ(Titles(tabs), QStringList({"Empty Slide Show", "Autumn"}));
    EXPECT_EQ(tabs.SelectedRow(), 1);  // moved back onto the last entry

    // The last template of a category: nothing selected, delete and export disabled.
    tabs.setCurrentIndex(1);
    // Nature holds only Forest, which listing the category has already selected, so no row is
    // chosen here.
    answers = {IDYES};
    dialog->OnDeleteTemplate();
    EXPECT_TRUE(fs::exists(TrashFiles() / "Forest.trt"));
    EXPECT_EQ(tabs.SelectedRow(), -1);
    EXPECT_FALSE(Enabled(*dialog, CDlgTemplateMgr::kDeleteId));
    EXPECT_FALSE(Enabled(*dialog, CDlgTemplateMgr::kExportId));
}

TEST_F(TemplateManager, TheEmptyShowAndGeneralCannotBeDeleted) {
    auto dialog = Open();
    // The dialog opens on General with row 0 selected, so both commands meet their protected case.
    // No answers are scripted, since a refusal only informs.
    dialog->OnDeleteTemplate();
    dialog->OnDeleteCategory();
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"You cannot delete the \"Empty Show\" template",
                                                L"You cannot delete the \"General\" category"}));
    EXPECT_TRUE(fs::exists(CategoryPath("General") / "Empty Slide Show.trt"));
    // Not even the trash folder has been made, which shows that nothing was sent there.
    EXPECT_FALSE(fs::exists(TrashFiles()));
}

TEST_F(TemplateManager, DeletingACategoryTrashesItsFolderAndShowsTheTabBefore) {
    auto dialog = Open();
    CTemplateTabs& tabs = *dialog->Tabs();
    tabs.setCurrentIndex(1);
    answers = {IDYES};
    dialog->OnDeleteCategory();
    EXPECT_EQ(boxes.back(),
              L"Are you sure you want to send the category Nature and all its templates to the recycle bin?");
    EXPECT_FALSE(fs::exists(CategoryPath("Nature")));
    EXPECT_TRUE(fs::exists(TrashFiles() / "Nature" / "Forest.trt"));
    EXPECT_EQ(Categories(tabs), QStringList({"General", "Plain"}));
    // Tab 1 was deleted, so tab 0 must be current, with its templates listed again and not those
    // of the deleted category.
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(Titles(tabs), QStringList({"Empty Slide Show", "Autumn", "Beach"}));
}

TEST_F(TemplateManager, ImportCopiesIntoTheCategoryAndAsksBeforeReplacing) {
    const fs::path outside = root_ / "shows";
    fs::create_directories(outside);
    // WriteTemplate returns the path of the file it wrote, which serves as the source of the copy
    // outside the library.
    fs::copy_file(WriteTemplate("Nature", "Forest", L"Imported"), outside / "Forest.trt");
    auto dialog = Open();
    CTemplateTabs& tabs = *dialog->Tabs();
    tabs.setCurrentIndex(2);  // Plain

    NextFileDialogChooses(outside / "Forest.trt");
    dialog->OnImport();
    EXPECT_EQ(fileDialogTitle, "Import Template");
    // The same folder that Open() handed to the dialog's constructor.
    EXPECT_EQ(fileDialogFolder, QString::fromStdString(outside.string()));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Titles(tabs), QStringList({"Forest"}));

    // The same title again: No copies nothing.
    std::ofstream(outside / "Forest.trt", std::ios::trunc) << "other";
    const auto before = fs::file_size(CategoryPath("Plain") / "Forest.trt");
    answers = {IDNO};
    // The path set for the file dialog still holds for this import and the next, so it is not set
    // again.
    dialog->OnImport();
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"Are you sure you want to replace the template Forest?"});
    EXPECT_EQ(fs::file_size(CategoryPath("Plain") / "Forest.trt"), before);

    answers = {IDYES};
    dialog->OnImport();
    // The replaced file has the 5 bytes of "other", so its size alone tells which of the two files
    // is in the library.
    EXPECT_EQ(fs::file_size(CategoryPath("Plain") / "Forest.trt"), 5u);
}

TEST_F(TemplateManager, ExportCopiesTheSelectedTemplate) {
    auto dialog = Open();
    dialog->Tabs()->List()->setCurrentRow(1);
    const fs::path target = root_ / "Autumn copy.trt";
    NextFileDialogChooses(target);
    dialog->OnExport();
    EXPECT_EQ(fileDialogTitle, "Export Template");
    EXPECT_TRUE(boxes.empty());
    // Both files are read in binary and compared as a whole; a target that was never written would
    // read as an empty string.
    std::ifstream a(target, std::ios::binary), b(CategoryPath("General") / "Autumn.trt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
              std::string(std::istreambuf_iterator<char>(b), {}));
}

TEST_F(TemplateManager, CopyFailuresShowTheSystemsText) {
    auto dialog = Open();
    dialog->Tabs()->setCurrentIndex(2);
    // fs::remove deletes a folder only when it is empty, which Plain is. The tab stays, so the
    // import still aims at the missing folder.
    fs::remove(CategoryPath("Plain"));  // gone from under the dialog
    NextFileDialogChooses(CategoryPath("Nature") / "Forest.trt");
    dialog->OnImport();
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"Error copying file:\nNo such file or directory"});
    // A failed import must not bring the folder back.
    EXPECT_FALSE(fs::exists(CategoryPath("Plain")));
}

// Runs the add-category command with the name typed into the prompt.
void AddCategory(CDlgTemplateMgr& dialog, const QString& name) {
    // The action has to exist before OnAddCategory is called, because that call returns only after
    // the prompt has closed.
    ModalAction type([name](QWidget* prompt) {
        qobject_cast<QLineEdit*>(GetDlgItem(prompt, CNewTemplateCategory::kNameId))->setText(name);
        static_cast<CTipDialog*>(prompt)->accept();
    });
    dialog.OnAddCategory();
}

TEST_F(TemplateManager, AddingACategoryMakesItsFolderAndTabAfterTheCurrentOne) {
    auto dialog = Open();
    CTemplateTabs& tabs = *dialog->Tabs();
    AddCategory(*dialog, "Rock & Roll");
    EXPECT_TRUE(fs::is_directory(CategoryPath("Rock & Roll")));
    // By name the new category would come last, after Plain. Its place at index 1 shows that it
    // was put behind the current tab, General at 0.
    EXPECT_EQ(Categories(tabs), QStringList({"General", "Rock & Roll", "Nature", "Plain"}));
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_EQ(tabs.tabText(1), "Rock && Roll");
    EXPECT_TRUE(Titles(tabs).isEmpty());

    // A name that is already a tab only shows that tab.
    AddCategory(*dialog, "Nature");
    // Still four tabs: the name was found at index 2, where Nature had moved when Rock & Roll was
    // inserted.
    EXPECT_EQ(tabs.count(), 4);
    EXPECT_EQ(tabs.currentIndex(), 2);
    EXPECT_EQ(Titles(tabs), QStringList({"Forest"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TemplateManager, CloseAndDoubleClickEndWithOk) {
    auto dialog = Open();
    // The button with the id IDOK is the manager's Close button.
    ModalAction close([](QWidget* d) { qobject_cast<QAbstractButton*>(GetDlgItem(d, IDOK))->click(); });
    EXPECT_EQ(dialog->DoModal(), IDOK);
    auto again = Open();
    // Emits the list's own signal, so the whole way is covered: the tabs turn it into
    // templateActivated and the dialog ends with IDOK.
    ModalAction twice(
        [&](QWidget*) { emit again->Tabs()->List()->itemDoubleClicked(again->Tabs()->List()->item(0)); });
    EXPECT_EQ(again->DoModal(), IDOK);
}

}  // namespace
