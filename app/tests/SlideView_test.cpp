// The slide list inside the main window: its commands from the menus, the slide bar and
// the status bar following the focused slide, the thumbnail size kept in the settings.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QToolBar>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "controls/tests/KeyboardWalk.h"
#include "app/SlideBar.h"
#include "app/TrevoltApp.h"
#include "app/view/SlideListModel.h"
#include "app/view/TrevoltView.h"
#include "controls/Profile.h"
#include "controls/SpinButton.h"
#include "document/TrevoltDoc.h"

namespace {

// Each test drives the main window through its command ids and reads the outcome from the menus,
// slide bar, status bar, document or view. The fixture owns the app; MakeFrame builds the window
// and fills the document, and a test then sets focus or selection and runs commands. Selection
// lives both in the slide records' flags and in the list, so a test that sets a flag calls
// SyncSelectionToList, then UpdateCommandUi before it reads the menus.
class SlideViewTest : public ::testing::Test {
  protected:
    // Google Test builds app_ with the fixture, before this runs, so the key is in place for the
    // window but not yet for the app's constructor.
    void SetUp() override { SetRegistryKey(L"Quorvane", L"Trevolt"); }

    // Settings the window reads when it is built, such as app_.thumbnailSize, must be set before
    // this call. Zero slides gives the empty show.
    CMainFrame& MakeFrame(int slides) {
        CMainFrame& frame = app_.CreateMainFrame(true);
        CTrevoltDoc& doc = *app_.GetDocument();
        doc.OnNewDocument();
        // Index i equals the number of slides inserted so far, so each new slide goes to the end.
        for (int i = 0; i < slides; ++i)
            doc.InsertSlideFromPicture(L"", doc.GetShowProperties().masterSlide, i);
        // Starts with nothing selected, whatever the inserts left, so that a delete takes just the
        // slide a test marks.
        for (auto& slide : doc.GetSlides()) slide->selected = false;
        // The flags were changed directly on the records, so the views are refreshed before the
        // menu states are worked out.
        doc.UpdateAllViews();
        frame.UpdateCommandUi();
        return frame;
    }
    // A command without a menu item counts as disabled, so an expected false does not prove that
    // the item exists, while an expected true proves both.
    bool MenuEnabled(CMainFrame& frame, int id) {
        QAction* action = frame.MenuAction(id);
        return action && action->isEnabled();
    }

    CTrevoltApp app_;
};

}  // namespace

TEST_F(SlideViewTest, AnEmptyShowOffersOnlyTheInsertCommands) {
    CMainFrame& frame = MakeFrame(0);
    CTrevoltView* view = frame.GetSlideView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame.centralWidget(), view);
    EXPECT_FALSE(view->accessibleName().isEmpty());
    EXPECT_FALSE(frame.GetSlideBar()->isEnabled());
    EXPECT_TRUE(frame.GetSlideBar()->Text(CSlideBar::kSlideText)->text().isEmpty());
    EXPECT_TRUE(frame.GetStatusBar()->GetPaneText(kSlidePane).empty());
    for (int id : {cmd::kDeleteSlide, cmd::kSlideProperties}) EXPECT_FALSE(MenuEnabled(frame, id)) << id;
    for (int id : {cmd::kInsertSlide, cmd::kInsertFolder, cmd::kInsertBlankSlide, cmd::kSelectAll})
        EXPECT_TRUE(MenuEnabled(frame, id)) << id;
}

TEST_F(SlideViewTest, DeleteFromTheMenuReachesTheViewAndUndoBringsTheSlideBack) {
    CMainFrame& frame = MakeFrame(3);
    CTrevoltDoc& doc = *app_.GetDocument();
    CTrevoltView* view = frame.GetSlideView();
    // Kept as an address so that the test can ask after the delete whether this very record has
    // left the document, rather than whether some slide still has index 1.
    const SlideRecord* second = &doc.GetSlide(1);
    // Focus and selection are set separately: the slide bar and status pane follow the focus,
    // while the selection is marked on the record and then passed to the list.
    view->SetFocusedItem(1);
    doc.GetSlide(1).selected = true;
    view->SyncSelectionToList();
    frame.UpdateCommandUi();

    // The focused slide in the slide bar and the status bar; an up-down step is 10 ms.
    EXPECT_TRUE(frame.GetSlideBar()->isEnabled());
    // Durations are in milliseconds, so a slide of 4200 ms stands at position 420.
    EXPECT_EQ(frame.GetSlideBar()->Position(CSlideBar::kSlideSpin), second->GetDuration() / 10);
    // rfind from position 0 is a "starts with" check; the text after the number is left open.
    // Index 1 is shown as slide 2.
    EXPECT_EQ(frame.GetStatusBar()->GetPaneText(kSlidePane).rfind(L" Slide 2", 0), 0u);
    const int duration = second->GetDuration();
    frame.GetSlideBar()->Spin(CSlideBar::kSlideSpin)->Step(+1);
    EXPECT_EQ(second->GetDuration(), duration + 10);

    // Triggering a disabled action does nothing, so the test stops here rather than fail later on
    // the slide count.
    ASSERT_TRUE(MenuEnabled(frame, cmd::kDeleteSlide));
    frame.MenuAction(cmd::kDeleteSlide)->trigger();
    ASSERT_EQ(doc.GetSlideCount(), 2);
    EXPECT_EQ(doc.FindSlideIndex(second), -1);
    ASSERT_TRUE(MenuEnabled(frame, cmd::kEditUndo));
    frame.MenuAction(cmd::kEditUndo)->trigger();
    EXPECT_EQ(doc.GetSlideCount(), 3);
    // The list's model must have followed the undo by itself, as the test asks for no refresh.
    EXPECT_EQ(view->Model().rowCount(), 3);
}

// Undo and Redo name the edit they would undo or redo, and only while they can.
TEST_F(SlideViewTest, UndoAndRedoNameAnEditOnlyWhileEnabled) {
    CMainFrame& frame = MakeFrame(2);
    CTrevoltDoc& doc = *app_.GetDocument();
    frame.GetSlideView()->SetFocusedItem(1);
    doc.GetSlide(1).selected = true;
    frame.GetSlideView()->SyncSelectionToList();
    frame.UpdateCommandUi();
    frame.MenuAction(cmd::kDeleteSlide)->trigger();
    // The rows run in order on one document, each from the state the last one left: slide deleted,
    // delete undone, delete redone.
    const struct {
        int command;  // run before looking; 0: none
        QString undo, redo;
    } steps[] = {
        {0, "Undo Delete slide", "&Redo"},
        {cmd::kEditUndo, "&Undo", "Redo Delete slide"},
        {cmd::kEditRedo, "Undo Delete slide", "&Redo"},
    };
    for (const auto& step : steps) {
        if (step.command) ASSERT_TRUE(frame.RunCommand(step.command));
        frame.UpdateCommandUi();
        EXPECT_EQ(frame.MenuAction(cmd::kEditUndo)->text(), step.undo) << step.command;
        EXPECT_EQ(frame.MenuAction(cmd::kEditRedo)->text(), step.redo) << step.command;
        // The plain caption stands for "nothing to undo", so the expected state follows from the
        // text: in the first row Undo is enabled and Redo, still "&Redo", is not.
        EXPECT_EQ(MenuEnabled(frame, cmd::kEditUndo), step.undo != "&Undo") << step.command;
        EXPECT_EQ(MenuEnabled(frame, cmd::kEditRedo), step.redo != "&Redo") << step.command;
    }
}

TEST_F(SlideViewTest, ViewModesTickTheirItemAndHideTheSlideBarInTheDetailedList) {
    CMainFrame& frame = MakeFrame(1);
    frame.show();
    EXPECT_TRUE(frame.RunCommand(cmd::kViewDetailed));
    EXPECT_TRUE(frame.MenuAction(cmd::kViewDetailed)->isChecked());
    EXPECT_FALSE(frame.MenuAction(cmd::kViewSorter)->isChecked());
    EXPECT_TRUE(frame.GetSlideBarDock()->isHidden());
    // Coming from the detailed list, this command leads to the compact list, which brings the
    // slide bar back.
    EXPECT_TRUE(frame.RunCommand(cmd::kViewMode));
    EXPECT_EQ(frame.GetSlideView()->GetViewMode(), SlideViewMode::kCompactList);
    EXPECT_FALSE(frame.GetSlideBarDock()->isHidden());
}

TEST_F(SlideViewTest, TheThumbnailSizeComesFromTheSettingsAndGoesBackToThem) {
    // Set before MakeFrame, because the view takes its size from the app while the window is being
    // made.
    app_.thumbnailSize = 96;
    CMainFrame& frame = MakeFrame(1);
    EXPECT_EQ(frame.GetSlideView()->GetThumbnailSize(), 96);
    EXPECT_FALSE(MenuEnabled(frame, cmd::kSmallerThumbnails));
    EXPECT_TRUE(frame.RunCommand(cmd::kLargerThumbnails));
    EXPECT_EQ(app_.thumbnailSize, 112u);
    // The size grows by 16 a step: 96 to 112 above, then 128, 144 and 160, where the command for
    // larger thumbnails switches off.
    for (int i = 0; i < 3; ++i) frame.RunCommand(cmd::kLargerThumbnails);
    EXPECT_EQ(app_.thumbnailSize, 160u);
    EXPECT_FALSE(MenuEnabled(frame, cmd::kLargerThumbnails));
}

namespace {

// The main window by keyboard: the list, the slide bar's controls and the tool bar's
// buttons that Tab reaches all have names.
TEST_F(SlideViewTest, EveryTabStopOfTheMainWindowHasAName) {
    CMainFrame& frame = MakeFrame(2);
    // Without this check, a walk that found no tab stops would pass the next one.
    EXPECT_FALSE(TabStops(&frame).empty());
    EXPECT_EQ(UnnamedTabStops(&frame), std::vector<std::string>{});
}

}  // namespace
