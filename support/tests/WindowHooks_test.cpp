/*
 * Tests message hooks and batched window moves on Qt windows. A hook is active for as long as its
 * object lives, and several objects share one installed hook, which goes away with the last of
 * them. A batch collects moves and carries them out when it is destroyed, so both tests use inner
 * scopes to set that moment.
 */
#include "support/WindowHooks.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "support/Exceptions.h"
#include "tests/gui/GuiApplication.h"

namespace {

using HooksTest = testgui::GuiApplicationTest;

// Notes every user event it sees, tagged with its own name.
class Recorder : public win32::HookCallWndProc {
  public:
    // The log is held by reference and shared between recorders, so it must outlive them.
    Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnCallWndProc(win32::CWPSTRUCT* message) override {
        // Windows receive other events too; letting only the user event through keeps the log
        // exact enough to compare as a whole.
        if (message->message == UINT(QEvent::User)) log_.push_back(name_);
    }

  private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST_F(HooksTest, HooksSeeWindowEventsInCreationOrder) {
    QWindow window;
    QObject notAWindow;
    std::vector<std::string> log;
    EXPECT_FALSE(win32::HookCallWndProc::IsHookInstalled());
    {
        Recorder first(log, "first");
        Recorder second(log, "second");
        EXPECT_TRUE(win32::HookCallWndProc::IsHookInstalled());
        QEvent user(QEvent::User);
        QCoreApplication::sendEvent(&window, &user);
        // A plain QObject is no window, so this send must add nothing: the log ends with two
        // entries, not four.
        QCoreApplication::sendEvent(&notAWindow, &user);
        EXPECT_TRUE(user.isAccepted()) << "the hook passes events on";
    }
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(win32::HookCallWndProc::IsHookInstalled()) << "the last one removes the hook";
}

TEST_F(HooksTest, DeferredMovesApplyTogetherAtTheEnd) {
    QWindow a, b;
    a.setGeometry(0, 0, 50, 50);
    b.setGeometry(0, 0, 50, 50);
    auto gone = std::make_unique<QWindow>();
    {
        win32::CDeferWindowPos batch(3);
        batch.DeferWindowPos(&a, win32::HWND_TOP, 10, 20, 300, 200, win32::SWP_NOZORDER);
        // SWP_NOSIZE makes the batch ignore the 0 by 0 size, so b moves to 5, 6 and stays 50 by
        // 50.
        batch.DeferWindowPos(&b, win32::HWND_TOP, 5, 6, 0, 0, win32::SWP_NOSIZE | win32::SWP_NOZORDER);
        batch.DeferWindowPos(gone.get(), win32::HWND_TOP, 1, 1, 1, 1, 0);
        gone.reset();  // a window closed before the batch ends is skipped
        EXPECT_EQ(a.geometry(), QRect(0, 0, 50, 50)) << "nothing moves before the end";
        QObject plain;
        // A refused entry must not spoil the batch: the moves of a and b noted earlier are still
        // applied at the end.
        EXPECT_THROW(batch.DeferWindowPos(&plain, nullptr, 0, 0, 1, 1, 0), win32::SystemError);
        EXPECT_THROW(batch.DeferWindowPos(nullptr, nullptr, 0, 0, 1, 1, 0), win32::SystemError);
    }
    EXPECT_EQ(a.geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(b.geometry(), QRect(5, 6, 50, 50));
    EXPECT_THROW(win32::CDeferWindowPos(-1), win32::SystemError);
}

}  // namespace
