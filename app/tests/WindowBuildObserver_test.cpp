#include "app/WindowBuildObserver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "app/MainFrame.h"
#include "app/TrevoltApp.h"
#include "controls/MainWindow.h"
#include "platform/msgbox/MessageBoxHook.h"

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

}  // namespace
