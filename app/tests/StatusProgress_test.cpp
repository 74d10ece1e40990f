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

// A text longer than its pane is cut there and whole in the pane's tool tip; the window
// keeps its width, as does the bar and its fixed panes.
TEST_F(StatusProgressTest, ALongTextIsCutInItsPaneAndNeverWidensTheWindow) {
    const int width = frame_->width();
    const std::wstring folder = L"Searching: /usr/share/" + std::wstring(300, L'x');
    const struct {
        int pane;
        std::wstring text;
        bool cut;
    } cases[] = {
        {kMessagePane, folder, true},
        {kMessagePane, L"SWF File: Total 1234 KB\nSlides 1200 KB\nSounds 34 KB " + std::wstring(200, L's'),
         true},
        {kSlidePane, L"1200 Slides, 1234:56.7", true},
        {kMessagePane, L"3 Slides, 0:12", false},
        {kSlidePane, L" Slide 2  0:04", false},
    };
    for (const auto& c : cases) {
        app_.SetStatusText(c.text, c.pane);
        QCoreApplication::processEvents();
        CStatusPane* pane = frame_->GetStatusBar()->Pane(c.pane);
        EXPECT_EQ(Pane(c.pane), c.text);
        EXPECT_EQ(frame_->width(), width) << c.pane;
        EXPECT_EQ(pane->IsCut(), c.cut) << c.pane;
        EXPECT_EQ(pane->toolTip().toStdWString(), c.cut ? c.text : L"") << c.pane;
        EXPECT_LE(pane->geometry().right(), frame_->GetStatusBar()->width());
    }
    // While the progress bar covers its pane too.
    TrevoltProgressBar progress(2);
    app_.SetStatusText(folder);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame_->width(), width);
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
