#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include "app/MainFrame.h"
#include "app/TrevoltApp.h"
#include "app/TrevoltProgressBar.h"
#include "controls/MainWindow.h"

namespace {

class StatusProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frame_ = std::make_unique<CMainFrame>(app_, L"Trevolt");
        SetMainWindow(frame_.get());
        frame_->show();
    }
    void TearDown() override {
        SetMainWindow(nullptr);
        frame_.reset();
    }
    std::wstring Pane(int pane) const { return frame_->GetStatusBar()->GetPaneText(pane); }
    void PressKey(int key) {
        // Queued as a key typed while the operation runs.
        QCoreApplication::postEvent(frame_.get(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    }

    CTrevoltApp app_;
    std::unique_ptr<CMainFrame> frame_;
};

TEST_F(StatusProgressTest, TextsGoToTheirPanesUnchanged) {
    app_.SetStatusText(L"100% <b>done</b>");
    app_.SetStatusText(L" Slide 3  0:04.5", 2);
    EXPECT_EQ(Pane(0), L"100% <b>done</b>");
    EXPECT_EQ(Pane(2), L" Slide 3  0:04.5");
    app_.FormatStatusText(L"%d Slides, %s", 12, L"1:01.2");
    EXPECT_EQ(Pane(0), L"12 Slides, 1:01.2");
    app_.SetStatusReady();
    EXPECT_EQ(Pane(0), L"Ready");
}

TEST_F(StatusProgressTest, PushShowsAfterTheCurrentTextAndPopRestoresIt) {
    app_.SetStatusText(L"");
    app_.PushStatusText(L"Reading a.jpg");
    EXPECT_EQ(Pane(0), L"Reading a.jpg");
    app_.PopStatusText();
    EXPECT_EQ(Pane(0), L"");

    app_.SetStatusText(L"Adding 50%");
    app_.PushStatusText(L"Reading b.jpg");
    EXPECT_EQ(Pane(0), L"Adding 50% - Reading b.jpg");
    app_.PopStatusText();
    EXPECT_EQ(Pane(0), L"Adding 50%");
    app_.PopStatusText();  // an empty stack: nothing happens
    EXPECT_EQ(Pane(0), L"Adding 50%");
}

TEST_F(StatusProgressTest, ProgressCoversItsPaneAndEmptiesTheMessagePane) {
    app_.SetStatusText(L"Saving show...");
    {
        TrevoltProgressBar progress(3);
        CStatusProgressCtrl* bar = frame_->GetStatusBar()->GetProgressCtrl();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->maximum(), 3);
        progress.Step();
        progress.Step();
        EXPECT_EQ(bar->value(), 2);
    }
    EXPECT_EQ(frame_->GetStatusBar()->GetProgressCtrl(), nullptr);
    EXPECT_EQ(Pane(0), L"");

    // Text given to the progress pane meanwhile is drawn over the bar and then moves to
    // the message pane.
    {
        TrevoltProgressBar progress(2);
        app_.SetStatusText(L"Slide 1 of 2", 1);
        EXPECT_EQ(frame_->GetStatusBar()->GetProgressCtrl()->GetText(), L"Slide 1 of 2");
    }
    EXPECT_EQ(Pane(0), L"Slide 1 of 2");
}

TEST_F(StatusProgressTest, EscapeCancelsAtTheNextStepAndOtherKeysAreLost) {
    int steps = 0;
    bool cancelled = false;
    try {
        TrevoltProgressBar progress(10);
        for (int i = 0; i < 10; ++i) {
            if (i == 1) PressKey(Qt::Key_A);
            if (i == 2) QCoreApplication::postEvent(frame_.get(), new QCloseEvent);
            if (i == 3) PressKey(Qt::Key_Escape);
            progress.Step();
            ++steps;
        }
    } catch (const TrevoltProgressBar::Cancel&) {
        cancelled = true;
    }
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(frame_->GetStatusBar()->GetProgressCtrl(), nullptr);  // ended on the way out
    EXPECT_TRUE(frame_->isVisible());                               // not closed under the running operation
}

TEST(StatusWithoutWindow, TextsAreDroppedAndTheFirstStepCancels) {
    SetMainWindow(nullptr);
    CTrevoltApp app;
    app.SetStatusText(L"nobody sees this");
    app.PushStatusText(L"nor this");
    app.PopStatusText();
    TrevoltProgressBar progress(5);
    EXPECT_THROW(progress.Step(), TrevoltProgressBar::Cancel);
}

}  // namespace
