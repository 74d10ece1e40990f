#include "app/WindowBuildObserver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

#include "app/MainFrame.h"
#include "app/TrevoltApp.h"
#include "app/view/TrevoltView.h"
#include "controls/MainWindow.h"
#include "controls/Profile.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/CreateShow.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

// A build's reports reach the main window as the program's own operations do.
TEST(WindowBuildObserver, StatusProgressAndEscapeInTheMainWindow) {
    CTrevoltApp app;
    CMainFrame frame(app, L"Trevolt");
    SetMainWindow(&frame);
    frame.show();
    {
        WindowBuildObserver observer;
        observer.SetStatusText(0, L"Creating Slide Show (ESC to cancel) Adding: 100% sure");
        observer.SetStatusText(2, L"3 Slides, 0:12");
        EXPECT_EQ(frame.GetStatusBar()->GetPaneText(0),
                  L"Creating Slide Show (ESC to cancel) Adding: 100% sure");
        EXPECT_EQ(frame.GetStatusBar()->GetPaneText(2), L"3 Slides, 0:12");

        observer.BeginProgress(3);
        ASSERT_NE(frame.GetStatusBar()->GetProgressCtrl(), nullptr);
        EXPECT_FALSE(observer.StepProgress());
        QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        EXPECT_TRUE(observer.StepProgress());
        observer.EndProgress();
        EXPECT_EQ(frame.GetStatusBar()->GetProgressCtrl(), nullptr);

        std::vector<std::wstring> shown;
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::wstring& text, UINT) {
            shown.push_back(text);
            return IDCANCEL;
        });
        EXPECT_EQ(observer.AskYesNoCancel(L"Replace the movie?"), BuildObserver::Answer::kCancel);
        SetMessageBoxHandler(previous);
        EXPECT_EQ(shown, std::vector<std::wstring>{L"Replace the movie?"});
    }
    SetMainWindow(nullptr);
}

// Left by an exception in the middle of a build: the bar and the wait cursor go with it.
TEST(WindowBuildObserver, EndsWhatItBegan) {
    CTrevoltApp app;
    CMainFrame frame(app, L"Trevolt");
    SetMainWindow(&frame);
    {
        WindowBuildObserver observer;
        observer.BeginWaitCursor();
        observer.BeginProgress(10);
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(frame.GetStatusBar()->GetProgressCtrl(), nullptr);
    SetMainWindow(nullptr);
}

// Escape while the third of four slides is built: the message pane says the build was
// cancelled, and the slide pane shows the focused slide again, not the one the build
// had reached. While it ran the message pane said what was added and that Escape cancels.
TEST(WindowBuildObserver, ACancelledBuildLeavesTheFocusedSlideInTheSlidePane) {
    SetRegistryKey(L"Quorvane", L"Trevolt");
    CTrevoltApp app;
    CMainFrame& frame = app.CreateMainFrame(true);
    SetMainWindow(&frame);
    frame.show();
    CTrevoltDoc& doc = *app.GetDocument();
    doc.OnNewDocument();
    const std::filesystem::path folder = std::filesystem::path(std::getenv("TMPDIR")) / "cancelled_build";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 4; ++i) {
        // Pictures, so that each slide's reading shows in the message pane while it lasts.
        const std::filesystem::path picture = folder / ("picture" + std::to_string(i) + ".bmp");
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 60, 200, 200));
        ASSERT_TRUE(image.save(QString::fromStdString(picture.string()), "BMP"));
        doc.InsertSlideFromPicture(FromNativePath(picture.string()), doc.GetShowProperties().masterSlide, i);
    }
    doc.UpdateAllViews();
    frame.GetSlideView()->SetFocusedItem(1);
    frame.GetSlideView()->UpdateSlideEdit();
    const std::wstring focused = frame.GetStatusBar()->GetPaneText(2);
    ASSERT_EQ(focused.rfind(L" Slide 2", 0), 0u) << focused;

    std::wstring adding;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!adding.empty() || frame.GetStatusBar()->GetPaneText(2).rfind(L" Slide 3", 0) != 0) return;
        adding = frame.GetStatusBar()->GetPaneText(0);
        QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    watch.start();
    const std::filesystem::path movie = folder / "cancelled.swf";
    WindowBuildObserver observer;
    EXPECT_EQ(CreateFlashMovie(doc, Utf8ToWide(movie.string()), kPublishFile, observer), 0u);
    watch.stop();
    // The slide it names is the one the slide pane shows.
    EXPECT_EQ(adding.rfind(L"Creating Slide Show (ESC to cancel) Adding: picture2", 0), 0u) << adding;
    EXPECT_EQ(frame.GetStatusBar()->GetPaneText(0), L"Create show canceled");
    EXPECT_EQ(frame.GetStatusBar()->GetPaneText(2), focused);
    EXPECT_FALSE(std::filesystem::exists(movie));
    SetMainWindow(nullptr);
}

}  // namespace
