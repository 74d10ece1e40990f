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
    // The layouts' requests handled, as the run loop would between texts: a pane's rows
    // follow its width, the bar's height the rows.
    void Settle() {
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    }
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

// A text of one line longer than its pane is wrapped there and shown whole, within the rows
// a pane holds; past them it is cut, and whole in the pane's tool tip. The window keeps its
// width, as do the bar and its fixed panes.
TEST_F(StatusProgressTest, ALongTextWrapsInItsPaneAndNeverWidensTheWindow) {
    const int width = frame_->width();
    const std::wstring folder = L"Searching: /usr/share/" + std::wstring(300, L'x');
    const struct {
        int pane;
        std::wstring text;
        bool cut;
    } cases[] = {
        {kMessagePane, folder, false},
        {kSlidePane, L"1200 Slides, 1234:56.7", false},
        {kMessagePane, L"3 Slides, 0:12", false},
        {kSlidePane, L" Slide 2  0:04", false},
        {kMessagePane, L"Searching: /usr/share/" + std::wstring(3000, L'x'), true},
    };
    for (const auto& c : cases) {
        app_.SetStatusText(c.text, c.pane);
        Settle();
        CStatusPane* pane = frame_->GetStatusBar()->Pane(c.pane);
        EXPECT_EQ(Pane(c.pane), c.text);
        EXPECT_EQ(frame_->width(), width) << c.pane;
        EXPECT_EQ(pane->IsCut(), c.cut) << c.pane;
        EXPECT_EQ(pane->toolTip().toStdWString(), c.cut ? c.text : L"") << c.pane;
        EXPECT_LE(pane->geometry().right(), frame_->GetStatusBar()->width());
        if (!c.cut) {
            // Every character but the blanks the rows break at, in order.
            QString shown = pane->ShownRows().join(QString()), whole = QString::fromStdWString(c.text);
            EXPECT_EQ(shown.remove(QLatin1Char(' ')), whole.remove(QLatin1Char(' '))) << c.pane;
        }
    }
    // While the progress bar covers its pane too.
    TrevoltProgressBar progress(2);
    app_.SetStatusText(folder);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame_->width(), width);
}

// What a web publish says in a window 960 pixels wide, the end of it (how to view the page,
// why it failed) shown: every row within the pane, the whole text on them, the bar as high
// as the rows; one line again after it, the bar as low as before.
TEST_F(StatusProgressTest, AWebPublishSaysAllOfItInAWindow960PixelsWide) {
    frame_->resize(960, frame_->height());
    CProgressStatusBar* bar = frame_->GetStatusBar();
    CStatusPane* pane = bar->Pane(kMessagePane);
    app_.SetStatusText(L"Ready");
    Settle();
    const int oneLine = bar->height();
    const QSize size = frame_->size();
    ASSERT_EQ(size.width(), 960);
    const std::wstring folder = L"/home/anna/Bilder/Urlaub 2026/Sommerreise";
    const std::wstring texts[] = {
        L"Web page published to " + folder +
            L"/Sommerreise_\u00f6.htm. Browsers play it only when a web "
            L"server sends it: to view it here, run python3 -m http.server --bind 127.0.0.1 --directory '" +
            folder + L"' 8000 and open http://127.0.0.1:8000/Sommerreise_\u00f6.htm",
        L"Web page not published: The web player's file " + folder +
            L"/ruffle/3f2b9a0c1d7e6f54a8b2c9d0e1f23456.wasm could not be written: Read-only file system",
    };
    const QFontMetrics metrics = pane->fontMetrics();
    for (const std::wstring& text : texts) {
        app_.SetStatusText(text);
        Settle();
        const QStringList rows = pane->ShownRows();
        EXPECT_FALSE(pane->IsCut());
        EXPECT_GT(rows.size(), 1);
        QString shown = rows.join(QString()), whole = QString::fromStdWString(text);
        EXPECT_EQ(shown.remove(QLatin1Char(' ')), whole.remove(QLatin1Char(' ')));
        EXPECT_TRUE(rows.back().endsWith(QString::fromStdWString(text).right(8)))
            << rows.back().toStdString();
        for (const QString& row : rows)
            EXPECT_LE(metrics.horizontalAdvance(row), pane->contentsRect().width());
        EXPECT_GE(pane->contentsRect().height(),
                  metrics.height() + (rows.size() - 1) * metrics.lineSpacing());
        EXPECT_EQ(frame_->size(), size);
    }
    app_.SetStatusText(L"3 Slides, 0:12");
    Settle();
    EXPECT_EQ(pane->ShownRows(), QStringList{"3 Slides, 0:12"});
    EXPECT_EQ(bar->height(), oneLine);
    EXPECT_EQ(frame_->size(), size);
}

// A text of several lines (a failure with its cause) shows them all: each line on rows of
// its own, wrapped at the pane's width, the bar as high as the rows; the window keeps its
// size. Past the rows a pane holds, the text is cut and whole in the tool tip.
TEST_F(StatusProgressTest, ATextOfSeveralLinesShowsThemAllWithinTheWindow) {
    const QSize size = frame_->size();
    CProgressStatusBar* bar = frame_->GetStatusBar();
    CStatusPane* pane = bar->Pane(kMessagePane);
    app_.SetStatusText(L"3 Slides, 0:12");
    Settle();
    const int oneLine = bar->height();
    const QFontMetrics metrics = pane->fontMetrics();
    const std::wstring path = L"/home/someone/" + std::wstring(150, L'v') + L"/show.wmv";
    const struct {
        std::wstring text;
        QStringList rows;  // empty: as many as the pane's width makes, none cut
        bool cut;
    } cases[] = {
        {L"Video not written: An error occurred writing the Windows Media file\n"
         L"Cannot write /tmp/show.wmv: No space left on device\n\n"
         L"In function WMWriter::WriteSample, Code: 80004005",
         {"Video not written: An error occurred writing the Windows Media file",
          "Cannot write /tmp/show.wmv: No space left on device",
          "In function WMWriter::WriteSample, Code: 80004005"},
         false},
        {L"Video not written: Audio\r\nAVIERR_FILEWRITE\r\n(AVIStreamWrite 8004406E: No space left on "
         L"device)",
         {"Video not written: Audio", "AVIERR_FILEWRITE",
          "(AVIStreamWrite 8004406E: No space left on device)"},
         false},
        {L"Flash file not written\nCannot write " + path + L": No space left on device", {}, false},
        // Past the rows a pane holds, the rest goes on the last row.
        {L"1\n2\n3\n4\n5\n6\n7\n8", {"1", "2", "3", "4", "5", "6 7 8"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromStdWString(c.text).toStdString().substr(0, 60));
        app_.SetStatusText(c.text);
        Settle();
        const QStringList rows = pane->ShownRows();
        EXPECT_EQ(Pane(kMessagePane), c.text);
        EXPECT_EQ(frame_->size(), size);
        EXPECT_EQ(pane->IsCut(), c.cut);
        EXPECT_EQ(pane->toolTip().toStdWString(), c.cut ? c.text : L"");
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(rows, c.rows);
        } else {
            // Every character but the spaces the rows break at, in order.
            QString shown = rows.join(QString()), whole = QString::fromStdWString(c.text);
            shown.remove(QLatin1Char(' '));
            whole.remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
            EXPECT_EQ(shown, whole);
            EXPECT_GT(rows.size(), 2);
        }
        for (const QString& row : rows)
            EXPECT_LE(metrics.horizontalAdvance(row), pane->contentsRect().width());
        EXPECT_GE(pane->contentsRect().height(),
                  metrics.height() + (rows.size() - 1) * metrics.lineSpacing());
        EXPECT_LE(pane->geometry().bottom(), bar->height());
    }
    // A rest too long for the last row is cut there, whole in the tool tip.
    std::wstring many;
    for (int line = 1; line <= 12; ++line) many += L"Line " + std::to_wstring(line) + L" of the text\n";
    app_.SetStatusText(many);
    Settle();
    EXPECT_TRUE(pane->IsCut());
    EXPECT_EQ(pane->toolTip().toStdWString(), many);
    const QStringList rows = pane->ShownRows();
    ASSERT_EQ(rows.size(), CStatusPane::kMaxRows);
    EXPECT_EQ(rows.front(), "Line 1 of the text");
    EXPECT_TRUE(rows.back().startsWith("Line 6 of the text Line 7")) << rows.back().toStdString();
    EXPECT_TRUE(rows.back().endsWith(QChar(0x2026))) << rows.back().toStdString();
    EXPECT_EQ(frame_->size(), size);
    // One line again: the bar as high as before.
    app_.SetStatusText(L"Ready");
    Settle();
    EXPECT_EQ(bar->height(), oneLine);
    EXPECT_EQ(frame_->size(), size);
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
