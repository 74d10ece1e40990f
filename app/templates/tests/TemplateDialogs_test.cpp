/*
 * Checks the select, save and new-category dialogs, and the names that the controls of all
 * template dialogs give to a screen reader. The library on disk is written by the fixture before
 * each test. Some tests only initialise a dialog and work on its controls; others run it modally,
 * with a ModalAction created beforehand that edits the fields and closes it. Answers to message
 * boxes are scripted and their texts collected in boxes, as the fixture provides.
 */
#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "app/templates/DlgSaveTemplate.h"
#include "app/templates/DlgSelectTemplate.h"
#include "app/templates/DlgTemplateMgr.h"
#include "app/templates/NewTemplateCategory.h"
#include "app/templates/TemplateDialogs.h"
#include "app/templates/TemplateTabs.h"
#include "app/templates/tests/TemplateLibraryFixture.h"
#include "controls/ControlId.h"
#include "controls/tests/ModalAction.h"
#include "showcore/ShowDocumentLink.h"

namespace {

// Gives null when the id is missing or belongs to another widget class. The tests use the result
// unchecked, so an id must be asked for with its right class.
template <class W>
W* Item(QWidget* dialog, int id) {
    return qobject_cast<W*>(GetDlgItem(dialog, id));
}

// General lists Empty Slide Show (0) and Autumn (1), Nature lists Forest (0) and Lake (1). The
// tests choose by these numbers, and General is tab 0, Nature tab 1.
class TemplateDialogs : public TemplateLibraryTest {
  protected:
    void SetUp() override {
        TemplateLibraryTest::SetUp();
        WriteTemplate("General", "Empty Slide Show");
        WriteTemplate("General", "Autumn");
        WriteTemplate("Nature", "Forest", L"Tall trees");
        WriteTemplate("Nature", "Lake");
    }
};

TEST_F(TemplateDialogs, SelectionStartsOnTheLastTemplatesCategoryAndRemembersTheChoice) {
    std::wstring last = Program(CategoryPath("Nature") / "Lake.trt");
    CDlgSelectTemplate dialog(true, Folder(), last);
    dialog.EnsureInitialized();
    EXPECT_EQ(dialog.Tabs()->CategoryAt(dialog.Tabs()->currentIndex()), L"Nature");
    // The last template was Lake, in row 1, but only its category is taken up: the first row,
    // Forest, is selected.
    EXPECT_EQ(dialog.Tabs()->SelectedRow(), 0);
    EXPECT_EQ(Item<QLabel>(&dialog, 1216)->text(), "Tall trees");
    EXPECT_FALSE(Item<QGroupBox>(&dialog, CDlgSelectTemplate::kNewGroupId)->isHidden());

    // Runs while DoModal below is waiting, so the checks after that call see the finished choice.
    ModalAction choose([](QWidget* d) {
        Item<QRadioButton>(d, CDlgSelectTemplate::kTemplateRadioId)->setChecked(true);
        auto& tabs = *static_cast<CDlgSelectTemplate*>(d)->Tabs();
        tabs.List()->setCurrentRow(1);
        emit tabs.templateActivated();  // a double click acts as OK
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetSelectedTemplate(), Program(CategoryPath("Nature") / "Lake.trt"));
    EXPECT_EQ(dialog.GetNewKind(), 1);
    // The dialog was given last by reference and has written the choice back into it, so the next
    // selection can start from there.
    EXPECT_EQ(last, dialog.GetSelectedTemplate());
}

TEST_F(TemplateDialogs, OpeningATemplateHidesTheNewChoice) {
    std::wstring last;  // nothing chosen yet: General
    std::wstring path;
    ModalAction ok([](QWidget* d) {
        EXPECT_TRUE(Item<QGroupBox>(d, CDlgSelectTemplate::kNewGroupId)->isHidden());
        static_cast<CTipDialog*>(d)->accept();
    });
    ASSERT_TRUE(RunOpenTemplate(nullptr, Folder(), last, path));
    // The action accepts without choosing a row, so the result is the first entry of General,
    // which the empty show always leads.
    EXPECT_EQ(path, Program(CategoryPath("General") / "Empty Slide Show.trt"));
}

TEST_F(TemplateDialogs, TheSavedTemplatesFieldsAndPath) {
    // Carries values both ways: the dialog starts from the name, category and info, and on success
    // the edited info and the path are read back from it.
    DocumentUi::TemplateSave save{L"My Show", L"Nature", TemplateInfo{}, {}};
    // Values unlike those of an untouched dialog, so the checks in the action show that the fields
    // were really filled from save.
    save.info.exportable = false;
    save.info.description = L"Old words";
    save.info.helpFile = L"/docs/help.htm";
    ModalAction edit([](QWidget* d) {
        EXPECT_EQ(Item<QLineEdit>(d, CDlgSaveTemplate::kNameId)->text(), "My Show");
        EXPECT_FALSE(Item<QCheckBox>(d, CDlgSaveTemplate::kExportableId)->isChecked());
        EXPECT_EQ(Item<QLineEdit>(d, CDlgSaveTemplate::kHelpFileId)->text(), "/docs/help.htm");
        EXPECT_EQ(Item<QPlainTextEdit>(d, CDlgSaveTemplate::kDescriptionId)->toPlainText(), "Old words");
        Item<QCheckBox>(d, CDlgSaveTemplate::kExportableId)->setChecked(true);
        Item<QCheckBox>(d, CDlgSaveTemplate::kPromptToPreviewId)->setChecked(true);
        Item<QPlainTextEdit>(d, CDlgSaveTemplate::kDescriptionId)->setPlainText("New words\nsecond line");
        Item<QLineEdit>(d, CDlgSaveTemplate::kNameId)->setText("Woods");
        static_cast<CTipDialog*>(d)->accept();
    });
    ASSERT_TRUE(RunSaveAsTemplate(nullptr, Folder(), save));
    // The path is made from the category given above, the name typed in the action and the .trt
    // extension.
    EXPECT_EQ(save.path, Program(CategoryPath("Nature") / "Woods.trt"));
    EXPECT_TRUE(save.info.exportable);
    EXPECT_TRUE(save.info.promptToPreview);
    EXPECT_EQ(save.info.description, L"New words\nsecond line");
    // The action left this field alone, so the value must come back unchanged.
    EXPECT_EQ(save.info.helpFile, L"/docs/help.htm");
}

TEST_F(TemplateDialogs, ChoosingATemplateOffersItsNameAndReplacingAsks) {
    CDlgSaveTemplate dialog(L"Untitled", L"General", Folder());
    dialog.EnsureInitialized();
    // Opening the dialog selects a row in the list too, yet the name passed in has to stay.
    EXPECT_EQ(Item<QLineEdit>(&dialog, CDlgSaveTemplate::kNameId)->text(), "Untitled");
    dialog.Tabs()->setCurrentIndex(1);
    // Outside a refill a row change is reported as the user's choice, so the name field now takes
    // the title of row 1 in Nature.
    dialog.Tabs()->List()->setCurrentRow(1);
    EXPECT_EQ(Item<QLineEdit>(&dialog, CDlgSaveTemplate::kNameId)->text(), "Lake");

    answers = {IDNO};
    // Both attempts happen within one modal run: the first accept is stopped by No, the second
    // passes and ends DoModal.
    ModalAction save([&](QWidget*) {
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());  // No keeps the dialog open
        answers = {IDYES};
        dialog.accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The question came up once for each accept, with the same text both times.
    EXPECT_EQ(boxes, (std::vector<std::wstring>(2, L"Are you sure you want to replace the template Lake?")));
    EXPECT_EQ(dialog.GetTemplatePath(), Program(CategoryPath("Nature") / "Lake.trt"));
}

TEST_F(TemplateDialogs, NamesThatCannotNameAFileAreRefused) {
    const struct {
        const char* name;
        const wchar_t* message;
    } cases[] = {
        {"", L"Please enter a name."},
        {"   ", L"Please enter a name."},
        {"..", L"A name cannot be made of dots only."},
        {"../Outside", L"A name cannot contain any of the following characters:\n\\ / : * ? \" < > |"},
        {"a\\b", L"A name cannot contain any of the following characters:\n\\ / : * ? \" < > |"},
    };
    for (const auto& c : cases) {
        // 0 is the new-category prompt, 1 the save dialog. Both must refuse the same names with
        // the same messages, and both use the id 1001 for the name field.
        for (int which = 0; which < 2; ++which) {
            boxes.clear();
            std::unique_ptr<CTipDialog> dialog;
            if (which == 0)
                dialog = std::make_unique<CNewTemplateCategory>();
            else
                dialog = std::make_unique<CDlgSaveTemplate>(L"", L"General", Folder());
            dialog->EnsureInitialized();
            Item<QLineEdit>(dialog.get(), 1001)->setText(c.name);
            dialog->accept();
            EXPECT_EQ(boxes, std::vector<std::wstring>{c.message}) << c.name << " " << which;
            // The result is 0 until a dialog ends, and a completed accept would have changed it.
            EXPECT_EQ(dialog->result(), 0) << "the dialog stays open";
        }
    }
    EXPECT_FALSE(fs::exists(root_ / "Outside"));
}

TEST_F(TemplateDialogs, AnUnreadableTemplateLeavesAnEmptyPreviewAndTheCurrentDocument) {
    std::ofstream(CategoryPath("Nature") / "Broken.trt") << "not a template";
    CTrevoltDoc program;
    program.DeleteContents();  // the program's current document
    // Points at the broken file so that the dialog opens on Nature.
    std::wstring last = Program(CategoryPath("Nature") / "Broken.trt");
    CDlgSelectTemplate dialog(false, Folder(), last);
    dialog.EnsureInitialized();
    // Opening on Nature has already selected this row, so the call changes nothing and the message
    // checked below comes from opening the dialog.
    dialog.Tabs()->List()->setCurrentRow(0);  // Broken sorts first
    ASSERT_EQ(dialog.Tabs()->SelectedTitle(), L"Broken");
    ASSERT_FALSE(boxes.empty());
    // rfind with position 0 matches only at the start, so this tests the beginning of the message
    // and leaves the rest open.
    EXPECT_EQ(boxes.back().rfind(L"Error loading template", 0), 0u) << boxes.back();
    EXPECT_TRUE(dialog.PreviewWindow()->GetPicture().isNull());
    EXPECT_TRUE(Item<QLabel>(&dialog, 1216)->text().isEmpty());
    dialog.Tabs()->List()->setCurrentRow(1);
    EXPECT_FALSE(dialog.PreviewWindow()->GetPicture().isNull());  // still usable
    // Compares addresses: after one failed and one successful read, the current document must be
    // this very object and not the preview's own.
    EXPECT_EQ(FindCurrentDocument(), &program);
}

}  // namespace

namespace {

// An empty string stands for a widget without an accessible interface, so such a control fails the
// comparison instead of crashing the test.
QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
    return node ? node->text(QAccessible::Name) : QString();
}

TEST_F(TemplateDialogs, EveryControlHasANameAScreenReaderSays) {
    // Declared before the dialogs because select is given it by reference; it must live longer
    // than that dialog.
    std::wstring last;
    CDlgTemplateMgr manager(Folder(), L"");
    CDlgSelectTemplate select(true, Folder(), last);
    CDlgSaveTemplate save(L"", L"General", Folder());
    CNewTemplateCategory prompt;
    // Ids are unique only within a dialog: 1030 is Export in the manager and Browse in the save
    // dialog. The list 1040 is called Templates in two of them and Current Templates in the third.
    // 1 and 2 are IDOK and IDCANCEL.
    const struct {
        CTipDialog* dialog;
        std::vector<std::pair<int, const char*>> controls;
    } cases[] = {
        {&manager,
         {{1127, "Categories"},
          {1040, "Templates"},
          {1017, "Delete"},
          {1029, "Import"},
          {1030, "Export"},
          {1018, "Add Category"},
          {1019, "Delete Category"},
          {1, "Close"}}},
        {&select, {{1040, "Templates"}, {1009, "Slide Show"}, {1010, "Template"}, {1, "OK"}, {2, "Cancel"}}},
        {&save,
         {{1001, "Template name:"},
          {1040, "Current Templates"},
          {1006, "Make Exportable"},
          {1004, "Help file:"},
          {1030, "Browse"},
          {1005, "Description:"},
          {1007, "Prompt to Preview"},
          {1, "Save"}}},
        {&prompt, {{1001, "Category name"}, {1, "OK"}, {2, "Cancel"}}},
    };
    for (const auto& c : cases) {
        c.dialog->EnsureInitialized();
        for (const auto& [id, name] : c.controls) {
            QWidget* control = GetDlgItem(c.dialog, id);
            // Stops the test here, since the following lines use the control.
            ASSERT_NE(control, nullptr) << c.dialog->TemplateId() << " " << id;
            EXPECT_EQ(AccessibleName(control), name) << c.dialog->TemplateId() << " " << id;
            // A control that a screen reader names must also be reachable with the Tab key.
            EXPECT_NE(control->focusPolicy() & Qt::TabFocus, 0) << c.dialog->TemplateId() << " " << id;
        }
    }
    // The preview and the description are read, not operated.
    EXPECT_EQ(AccessibleName(GetDlgItem(&manager, 1131)), "Preview");
    // No focus check for these two, as they are not part of the tables above.
    EXPECT_EQ(AccessibleName(GetDlgItem(&select, 1216)), "Description");
}

}  // namespace
