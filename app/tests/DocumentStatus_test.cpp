// What the main window says about the show follows every change to it: the show's slide
// count and length in the message pane, the focused slide's start in the slide pane, the
// slide bar, and the unsaved mark in the caption.

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QLabel>

#include <filesystem>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/SlideBar.h"
#include "app/TrevoltApp.h"
#include "app/view/SlideListModel.h"
#include "app/view/TrevoltView.h"
#include "controls/Profile.h"
#include "document/TrevoltDoc.h"
#include "support/PathName.h"

namespace fs = std::filesystem;

namespace {

class DocumentStatusTest : public ::testing::Test {
  protected:
    // Four slides of 3 s with a 1 s transition: 16 s in all.
    void SetUp() override {
        SetRegistryKey(L"Quorvane", L"Trevolt");
        frame_ = &app_.CreateMainFrame(true);
        doc_ = app_.GetDocument();
        doc_->OnNewDocument();
        for (int i = 0; i < 4; ++i) {
            doc_->InsertSlideFromPicture(L"", doc_->GetShowProperties().masterSlide, i);
            doc_->GetSlide(i).SetDuration(3000);
            doc_->GetSlide(i).GetTransition().SetDuration(1000);
            doc_->GetSlide(i).selected = false;
        }
        doc_->UpdateAllViews();
        view_ = frame_->GetSlideView();
    }
    std::wstring Pane(int pane) const { return frame_->GetStatusBar()->GetPaneText(pane); }
    QString SlideBarText() const { return frame_->GetSlideBar()->Text(CSlideBar::kSlideText)->text(); }
    void SelectAndFocus(int index) {
        view_->selectionModel()->setCurrentIndex(view_->Model().index(index, 0),
                                                 QItemSelectionModel::ClearAndSelect);
        frame_->UpdateCommandUi();
    }

    CTrevoltApp app_;
    CMainFrame* frame_ = nullptr;
    CTrevoltDoc* doc_ = nullptr;
    CTrevoltView* view_ = nullptr;
};

}  // namespace

TEST_F(DocumentStatusTest, EveryCommandThatChangesTheSlidesBringsTheTextsUpToDate) {
    EXPECT_EQ(Pane(0), L"4 Slides, 0:16");
    SelectAndFocus(3);
    EXPECT_EQ(Pane(2), L" Slide 4  0:12");

    // A message of an earlier command goes with the next change.
    frame_->GetStatusBar()->SetPaneText(0, L"Video creation complete");
    ASSERT_TRUE(frame_->RunCommand(cmd::kDeleteSlide));
    EXPECT_EQ(Pane(0), L"3 Slides, 0:12");
    ASSERT_TRUE(frame_->RunCommand(cmd::kEditUndo));
    EXPECT_EQ(Pane(0), L"4 Slides, 0:16");

    // A move undone while the show had changes before it: the moved slide's own start.
    doc_->SetModifiedFlag(true);
    SelectAndFocus(3);
    ASSERT_TRUE(view_->DropSlides(3, CTrevoltView::DropPlace{0, true}, false));
    EXPECT_EQ(Pane(2), L" Slide 1  0:00");
    ASSERT_TRUE(frame_->RunCommand(cmd::kEditUndo));
    EXPECT_EQ(view_->GetFocusedItem(), 3);
    EXPECT_EQ(Pane(2), L" Slide 4  0:12");

    // A time changed in the slide bar: the length follows at once.
    frame_->GetSlideBar()->Spin(CSlideBar::kSlideSpin)->Step(+50);
    EXPECT_EQ(Pane(0), L"4 Slides, 0:16.5");

    // A new show: no slide, no slide texts.
    SelectAndFocus(0);  // the time edit becomes its undo step
    doc_->SetModifiedFlag(false);
    ASSERT_TRUE(frame_->RunCommand(cmd::kFileNew));
    EXPECT_EQ(Pane(0), L"0 Slides, 0:00");
    EXPECT_EQ(Pane(2), L"");
    EXPECT_TRUE(SlideBarText().isEmpty());
    EXPECT_FALSE(frame_->GetSlideBar()->isEnabled());
}

TEST_F(DocumentStatusTest, TheCaptionIsMarkedWhileTheShowHasUnsavedChanges) {
    const fs::path show = fs::path(std::getenv("TMPDIR")) / "marked.trv";
    doc_->SaveShow(FromNativePath(show.string()));
    frame_->SetDocumentTitle(L"marked");
    EXPECT_EQ(frame_->windowTitle(), QStringLiteral("marked[*] - Trevolt"));
    EXPECT_FALSE(frame_->isWindowModified());

    SelectAndFocus(1);
    ASSERT_TRUE(frame_->RunCommand(cmd::kDeleteSlide));
    EXPECT_TRUE(frame_->isWindowModified());
    ASSERT_TRUE(frame_->RunCommand(cmd::kEditUndo));  // back to the saved show
    EXPECT_FALSE(frame_->isWindowModified());

    // An edit in the slide bar counts before it becomes an undo step (when the slide loses
    // the focus).
    SelectAndFocus(2);
    frame_->GetSlideBar()->Spin(CSlideBar::kSlideSpin)->Step(+1);
    EXPECT_TRUE(frame_->isWindowModified());
    SelectAndFocus(0);
    EXPECT_TRUE(frame_->isWindowModified());
    // Saving changes the mark only: the message pane keeps an earlier command's report.
    frame_->GetStatusBar()->SetPaneText(0, L"SWF File: Total 3 KB");
    ASSERT_TRUE(frame_->RunCommand(cmd::kFileSave));
    EXPECT_FALSE(frame_->isWindowModified());
    EXPECT_EQ(Pane(0), L"SWF File: Total 3 KB");
    fs::remove(show);
}
