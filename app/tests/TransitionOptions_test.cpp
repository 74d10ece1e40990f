// "Transition Options" in the main window: the command on the selected slides, from the
// menu and from the slide bar's and the detailed list strip's buttons, with a scripted dialog.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QToolButton>

#include <functional>
#include <optional>

#include "app/ApplicationDialogs.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/SlideBar.h"
#include "app/TrevoltApp.h"
#include "app/view/SlideEdit.h"
#include "app/view/TrevoltView.h"
#include "content/SlideTransition.h"
#include "controls/Profile.h"
#include "document/TrevoltDoc.h"
#include "document/UndoRecords.h"

namespace {

// Blinds and Window have options here; the answer edits the working copy and says OK or not.
class ScriptedOptions : public DefaultApplicationDialogs {
  public:
    // Transitions below index 4 answer no, so "Dissolve" offers no options here while Blinds and
    // Window do. No real dialog class is asked.
    bool HasTransitionOptions(const SlideTransition& transition) const override {
        return GetTransitionIndex(transition) >= 4;
    }
    // Counts the call and keeps the position before running the script, so a test can check both
    // even when the answer is false. The script may edit the working copy and still return false,
    // which is how a closed dialog is played.
    bool RunTransitionOptions(QWidget*, SlideTransition& working, std::optional<QPoint> at) override {
        ++runs;
        shownAt = at;
        return answer(working);
    }
    // Until a test scripts an answer, the dialog closes without OK.
    std::function<bool(SlideTransition&)> answer = [](SlideTransition&) { return false; };
    int runs = 0;
    std::optional<QPoint> shownAt;
};

class TransitionOptionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetRegistryKey(L"Quorvane", L"Trevolt");
        auto dialogs = std::make_unique<ScriptedOptions>();
        // The raw pointer has to be taken before the move, which hands the dialogs to the app and
        // leaves the unique_ptr null.
        dialogs_ = dialogs.get();
        app_.SetApplicationDialogs(std::move(dialogs));
        frame_ = &app_.CreateMainFrame(true);
        doc_ = app_.GetDocument();
        doc_->OnNewDocument();
        for (int i = 0; i < 3; ++i)
            doc_->InsertSlideFromPicture(L"", doc_->GetShowProperties().masterSlide, i);
        // Inserting may leave slides selected; each test starts from none and sets its own
        // selection.
        for (auto& slide : doc_->GetSlides()) slide->selected = false;
        doc_->UpdateAllViews();
    }
    // Slides 0 and 2 with Blinds, selected; slide 1 with the default transition.
    void SelectTwoBlinds() {
        // The flags are set in the document first and the views told afterwards. The commands are
        // refreshed last, so that Enabled and the buttons see this selection.
        for (int i : {0, 2}) {
            doc_->GetSlide(i).SetTransition(CreateTransitionByName(L"Blinds"));
            doc_->GetSlide(i).selected = true;
        }
        doc_->UpdateAllViews();
        frame_->GetSlideView()->SetFocusedItem(2);
        frame_->UpdateCommandUi();
    }
    // Reads the state the last UpdateCommandUi left, so call that first. A missing menu action
    // counts as disabled.
    bool Enabled() {
        QAction* action = frame_->MenuAction(cmd::kTransitionOptions);
        return action && action->isEnabled();
    }
    // The cast to a reference throws std::bad_cast when the slide holds another kind of
    // transition, so a wrong kind fails the test instead of giving a number.
    DWORD Slats(int index) {
        return dynamic_cast<BlindsTransition&>(doc_->GetSlide(index).GetTransition()).slats;
    }

    // Owns what the three pointers below refer to; they are borrowed and must not be deleted.
    CTrevoltApp app_;
    ScriptedOptions* dialogs_ = nullptr;
    CMainFrame* frame_ = nullptr;
    CTrevoltDoc* doc_ = nullptr;
};

}  // namespace

TEST_F(TransitionOptionsTest, OnlyASelectedSlideWithOptionsOffersTheCommand) {
    // Focus without selection is not enough: slide 1 is focused here, but no slide is selected.
    frame_->GetSlideView()->SetFocusedItem(1);
    frame_->UpdateCommandUi();
    EXPECT_FALSE(Enabled());
    doc_->GetSlide(1).selected = true;
    frame_->GetSlideView()->SyncSelectionToList();
    frame_->UpdateCommandUi();
    // "Dissolve" has no options.
    EXPECT_FALSE(Enabled());
    SelectTwoBlinds();
    EXPECT_TRUE(Enabled());
}

TEST_F(TransitionOptionsTest, OkChangesTheSelectedSlidesUnderOneRecordAndNothingWhenUnchanged) {
    SelectTwoBlinds();
    const int undoBefore = doc_->GetUndoIndex();
    // The cases run one after another on the same document, and records counts from undoBefore,
    // not from the case before. The one case that changes something therefore comes last: the
    // slats read 10, 10, 3 and the records 0, 0, 1.
    struct Case {
        std::function<bool(SlideTransition&)> answer;
        DWORD slats;
        int records;
    } cases[] = {
        {[](SlideTransition&) { return true; }, 10, 0},  // OK without a change
        {[](SlideTransition& t) { return (dynamic_cast<BlindsTransition&>(t).slats = 3, false); }, 10,
         0},  // closed
        {[](SlideTransition& t) { return (dynamic_cast<BlindsTransition&>(t).slats = 3, true); }, 3, 1},
    };
    for (const Case& c : cases) {
        dialogs_->answer = c.answer;
        ASSERT_TRUE(frame_->RunCommand(cmd::kTransitionOptions));
        // Run from the menu, the command passes no position for the dialog.
        EXPECT_EQ(dialogs_->shownAt, std::nullopt);
        EXPECT_EQ(Slats(0), c.slats);
        EXPECT_EQ(Slats(2), c.slats);
        EXPECT_EQ(doc_->GetUndoIndex(), undoBefore + c.records);
    }
    // A single undo takes both slides from 3 back to 10, which shows that they share the record.
    doc_->Undo();
    EXPECT_EQ(Slats(0), 10u);
    EXPECT_EQ(Slats(2), 10u);
}

TEST_F(TransitionOptionsTest, ATransitionChosenInTheSlideBarOpensNothingAndTheBarsButtonOpensItsOptions) {
    CTrevoltView* view = frame_->GetSlideView();
    doc_->GetSlide(1).selected = true;
    view->SyncSelectionToList();
    view->SetFocusedItem(1);
    QComboBox* list = frame_->GetSlideBar()->TransitionList();
    QAction* button = frame_->GetSlideBar()->OptionsAction();
    frame_->UpdateCommandUi();
    EXPECT_FALSE(button->isEnabled());  // "Dissolve" has no options
    // The cast throws unless the working copy is a Window, so this also checks that the pending
    // choice reached the dialog.
    dialogs_->answer = [](SlideTransition& t) {
        return (dynamic_cast<WindowTransition&>(t).shape = 3, true);
    };
    // Setting the index from code does not emit activated, which Qt keeps for the user's own
    // choice, so the test emits it by hand.
    list->setCurrentIndex(7);
    emit list->activated(7);  // "Window"
    EXPECT_EQ(dialogs_->runs, 0);
    // The new kind is still a pending edit of the view at this point; the two undo steps below
    // show that it is applied as a step of its own before the options.
    EXPECT_TRUE(view->HasUnappliedEdits());
    frame_->UpdateCommandUi();
    ASSERT_TRUE(button->isEnabled());
    button->trigger();
    EXPECT_EQ(dialogs_->runs, 1);
    const auto& window = dynamic_cast<const WindowTransition&>(doc_->GetSlide(1).GetTransition());
    EXPECT_EQ(window.shape, 3u);
    // The kind and then its options, each its own step, undone newest first.
    doc_->Undo();
    EXPECT_EQ(dynamic_cast<const WindowTransition&>(doc_->GetSlide(1).GetTransition()).shape, 0u);
    doc_->Undo();
    EXPECT_EQ(doc_->GetSlide(1).GetTransition().GetName(), std::wstring(L"Dissolve"));
}

// The detailed list's strip has the slide bar's "Options..." too: the same command.
TEST_F(TransitionOptionsTest, TheDetailedListsStripOffersTheOptionsAsTheSlideBarDoes) {
    CTrevoltView* view = frame_->GetSlideView();
    view->SetViewMode(SlideViewMode::kDetailedList);
    SelectTwoBlinds();
    QToolButton* options = view->SlideEdit()->OptionsButton();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->text(), QStringLiteral("Options..."));
    EXPECT_EQ(options->accessibleName(), QStringLiteral("Transition Options"));
    ASSERT_TRUE(options->isEnabled());
    dialogs_->answer = [](SlideTransition& t) {
        return (dynamic_cast<BlindsTransition&>(t).slats = 4, true);
    };
    options->click();
    EXPECT_EQ(dialogs_->runs, 1);
    // Both selected slides change, not just slide 2, which has the focus.
    EXPECT_EQ(Slats(0), 4u);
    EXPECT_EQ(Slats(2), 4u);
    // Disabled with the command: "Dissolve" has no options.
    view->SetFocusedItem(1);
    doc_->GetSlide(1).selected = true;
    // Slides 0 and 2 still hold Blinds and would keep the command enabled if they stayed selected.
    for (int i : {0, 2}) doc_->GetSlide(i).selected = false;
    view->SyncSelectionToList();
    frame_->UpdateCommandUi();
    EXPECT_FALSE(options->isEnabled());
}
