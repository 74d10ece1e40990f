/*
 * Runs the whole property sheet through the document, as a menu command would. EditShowProperties
 * calls back into SheetUi, which builds the sheet over the working copy, lets the test's script
 * work and close it, and reports whether it ended with OK. The tests then look at the document's
 * properties, undo records and modified state. What one sheet leaves for the next, such as the
 * last page, is kept in the shared sheet memory, which the fixture clears after each test.
 */
#include "dialogs/show/DlgShowProperties.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>

#include "controls/ControlId.h"
#include "controls/tests/KeyboardWalk.h"
#include "dialogs/show/tests/Mnemonics.h"
#include "dialogs/show/DlgChangeMovieSize.h"
#include "dialogs/show/PageShowProperties.h"
#include "dialogs/show/PageSoundProperties.h"
#include "dialogs/show/ShowSheetMemory.h"
#include "document/DocumentUi.h"
#include "document/TrevoltDoc.h"
#include "document/preview/ShowPreviewRenderer.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

// Runs the sheet as the program does, with a script in place of the user: the script
// works the open sheet and closes it (OK or Cancel).
class SheetUi : public DocumentUi {
  public:
    std::function<void(CDlgShowProperties&)> script;
    std::vector<std::wstring> openedOn;  // the page each sheet showed first

    // No modal loop runs: the script has to call accept() or reject() itself, and result() then
    // tells which. The caption is recorded before the script runs, because the script may change
    // the page. The sheet dies on return, so scripts must not keep pointers into it.
    bool RunShowProperties(CTrevoltDoc& document, ShowProperties& working, int page) override {
        CDlgShowProperties sheet(document, working, page);
        sheet.EnsureInitialized();
        openedOn.push_back(sheet.GetActivePage()->Caption());
        if (script) script(sheet);
        return sheet.result() == IDOK;
    }
};

class ShowSheet : public ::testing::Test {
  protected:
    ShowSheet() { doc.SetUi(&ui); }
    ~ShowSheet() override {
        // Detached first, so that the document holds no pointer to the interface while both are
        // being destroyed.
        doc.SetUi(nullptr);
        showsheet::SheetMemory() = {};
    }
    SheetUi ui;
    CTrevoltDoc doc;
};

TEST_F(ShowSheet, OkWithoutChangePushesNothing) {
    // Closed at once, and after every page was shown and left: each page saves back what it
    // loaded.
    for (bool visit : {false, true}) {
        // With `visit` false the loop condition fails at once and the sheet closes on the page it
        // opened with.
        ui.script = [visit](CDlgShowProperties& sheet) {
            for (int i = 0; visit && i < sheet.GetPageCount(); ++i) EXPECT_TRUE(sheet.SetActivePage(i)) << i;
            sheet.accept();
        };
        // False although OK was pressed: an unchanged working copy does not count as an edit.
        EXPECT_FALSE(doc.EditShowProperties(-1)) << visit;
        EXPECT_EQ(doc.GetUndoCount(), 0) << visit;
        EXPECT_FALSE(doc.IsModified()) << visit;
    }
}

TEST_F(ShowSheet, PagesInTheirTabOrder) {
    std::vector<std::wstring> captions;
    ui.script = [&captions](CDlgShowProperties& sheet) {
        for (int i = 0; i < sheet.GetPageCount(); ++i) captions.push_back(sheet.GetPage(i)->Caption());
        sheet.reject();
    };
    // `captions` is filled by the script during this call and can be compared once it returns.
    doc.EditShowProperties(0);
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Show", L"Frame and Matte", L"Sound", L"Controls", L"Web",
                                                   L"Preload", L"Index"}));
}

TEST_F(ShowSheet, NewSizeStaysWhenTheSheetIsCancelled) {
    ui.script = [](CDlgShowProperties& sheet) {
        CPageShowProperties* page = sheet.ShowPage();
        // Takes the place of the modal size dialog, filling in the new size and answering OK as a
        // user would.
        page->runSizeDialog = [](CDlgChangeMovieSize& dialog) {
            dialog.change.width = 800;
            dialog.change.height = 600;
            return IDOK;
        };
        static_cast<QPushButton*>(GetDlgItem(page, CPageShowProperties::kChangeId))->click();
        EXPECT_EQ(sheet.Working().movie.width, 800);  // the copy goes on from the new size
        sheet.reject();
    };
    // True in spite of the cancel, because the new size was already stored as an undo step of its
    // own while the sheet was open.
    EXPECT_TRUE(doc.EditShowProperties(-1));
    EXPECT_EQ(doc.GetShowProperties().movie.width, 800);
    EXPECT_EQ(doc.GetShowProperties().movie.height, 600);
    EXPECT_EQ(doc.GetUndoCount(), 1);
    ASSERT_NE(doc.GetUndoRecord(), nullptr);
    EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Change Movie Size");
}

TEST_F(ShowSheet, EditedFrameRateIsOneUndoStep) {
    ui.script = [](CDlgShowProperties& sheet) {
        // Sets the text through Qt's property system, which needs no knowledge of the edit's
        // class. The page reads it when the sheet is accepted.
        GetDlgItem(sheet.ShowPage(), CPageShowProperties::kFrameRateId)->setProperty("text", "12");
        sheet.accept();
    };
    EXPECT_TRUE(doc.EditShowProperties(-1));
    EXPECT_EQ(doc.GetShowProperties().movie.frameRate, 12);
    ASSERT_EQ(doc.GetUndoCount(), 1);
    EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Slide show properties");
}

TEST_F(ShowSheet, SoundCommandOpensTheSoundTabAndTheNextOpensWhereTheLastClosed) {
    ui.script = [](CDlgShowProperties& sheet) { sheet.reject(); };
    doc.EditShowProperties(CDlgShowProperties::kSoundPage);
    doc.EditShowProperties(-1);
    ui.script = [](CDlgShowProperties& sheet) {
        sheet.SetActivePage(0);
        sheet.reject();
    };
    doc.EditShowProperties(-1);
    doc.EditShowProperties(-1);
    // Four sheets: the first is asked for Sound, and the second and third get -1 and reopen on
    // Sound, where the previous one closed. The third moves to page 0 before closing, so the
    // fourth opens on Show.
    EXPECT_EQ(ui.openedOn, (std::vector<std::wstring>{L"Sound", L"Sound", L"Sound", L"Show"}));
}

TEST_F(ShowSheet, ExamplePictureIsRememberedForTheNextSheet) {
    ui.script = [](CDlgShowProperties& sheet) {
        // Stays remembered although this sheet is cancelled, since the choice is not part of the
        // show's properties.
        sheet.Renderer().SetSampleChoice(2);
        sheet.reject();
    };
    doc.EditShowProperties(0);
    ui.script = [](CDlgShowProperties& sheet) {
        EXPECT_EQ(sheet.Renderer().GetSampleChoice(), 2);
        sheet.reject();
    };
    doc.EditShowProperties(0);
}

TEST_F(ShowSheet, EveryTabStopOfEveryPageHasAName) {
    ui.script = [](CDlgShowProperties& sheet) {
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            // A failed ASSERT returns from the lambda only, not from the test, and compiles here
            // because the lambda returns void.
            ASSERT_TRUE(sheet.SetActivePage(i));
            EXPECT_EQ(UnnamedTabStops(sheet.GetPage(i)), std::vector<std::string>{}) << i;
            // The Web page holds the same action panel twice, its letters with it.
            if (i != CDlgShowProperties::kWebPage)
                EXPECT_EQ(ClashingMnemonics(sheet.GetPage(i)), std::vector<QChar>{}) << i;
            EXPECT_FALSE(TabStops(sheet.GetPage(i)).empty());
        }
        // The sheet itself is not shown, so isVisible() would be false for any button;
        // isVisibleTo() asks whether the button would appear along with the sheet.
        EXPECT_FALSE(sheet.ApplyButton()->isVisibleTo(&sheet));
        sheet.reject();
    };
    doc.EditShowProperties(0);
}

}  // namespace
