/*
 * Drives the thread wrapper through two small subclasses, one that loops until asked to stop and
 * one that returns or throws at once. The tests follow a thread from before Start to after its
 * end, and check what Wait and GetExitCode answer at each stage. Stop both asks and waits, so
 * whatever Run wrote last can be read after it.
 */
#include "support/Win32Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/Exceptions.h"

namespace {

using namespace std::chrono_literals;

// Runs until asked to stop, then takes a little longer to finish, so a destructor that did
// not wait (or killed the thread) would leave `finished` unset.
class PollingThread : public win32::Thread {
  public:
    explicit PollingThread(std::atomic<bool>& finished) : finished_(finished) {}
    // Stop has to be called here and not left to a base destructor: by then this class's members,
    // which Run uses, would be gone.
    ~PollingThread() override { Stop(); }
    std::atomic<int> turns{0};

  protected:
    DWORD Run() override {
        while (!StopRequested()) {
            ++turns;
            std::this_thread::sleep_for(1ms);
        }
        std::this_thread::sleep_for(50ms);
        finished_ = true;
        return 7;
    }

  private:
    std::atomic<bool>& finished_;
};

class ReturningThread : public win32::Thread {
  public:
    explicit ReturningThread(bool fail) : fail_(fail) {}
    ~ReturningThread() override { Stop(); }

  protected:
    DWORD Run() override {
        // An exception that leaves Run must not end the process; the table below expects it to
        // become exit code 1.
        if (fail_) throw std::runtime_error("boom");
        return 42;
    }

  private:
    bool fail_;
};

TEST(Win32Thread, DestructorAsksTheThreadToStopAndWaitsForRunToReturn) {
    std::atomic<bool> finished{false};
    {
        PollingThread thread(finished);
        thread.Start();
        EXPECT_NE(thread.GetThreadId(), 0u);
        while (thread.turns < 3) std::this_thread::sleep_for(1ms);
        // A zero timeout only asks: false means that Run has not returned yet.
        EXPECT_FALSE(thread.Wait(0));
        EXPECT_FALSE(thread.StopRequested());
    }
    EXPECT_TRUE(finished);
}

TEST(Win32Thread, StopEndsRunAndKeepsItsExitCode) {
    std::atomic<bool> finished{false};
    PollingThread thread(finished);
    thread.Stop();  // never started: nothing
    thread.Start();
    thread.Stop();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(thread.Wait(0));
    DWORD code = 0;
    ASSERT_TRUE(thread.GetExitCode(code));
    EXPECT_EQ(code, 7u);
}

TEST(Win32Thread, ExitCodeAndWait) {
    struct Case {
        bool fail;
        DWORD expected;
    } cases[] = {{false, 42}, {true, 1}};
    for (const Case& c : cases) {
        ReturningThread thread(c.fail);
        DWORD code = 0;
        // Before the first Start there is no exit code, and the call says so by returning false.
        EXPECT_FALSE(thread.GetExitCode(code));
        EXPECT_FALSE(thread.Wait(0)) << "nothing to wait for before Start";
        thread.Start();
        EXPECT_TRUE(thread.Wait(win32::Infinite));
        ASSERT_TRUE(thread.GetExitCode(code));
        EXPECT_EQ(code, c.expected);
        // A finished thread can be started again.
        thread.Start();
        EXPECT_TRUE(thread.Wait(5000));
    }
}

TEST(Win32Thread, StartWhileRunningIsRefused) {
    std::atomic<bool> finished{false};
    PollingThread thread(finished);
    thread.Start();
    EXPECT_THROW(thread.Start(), win32::SystemError);
    try {
        thread.Start();
    } catch (const win32::SystemError& e) {
        // rfind with position 0 can match only at the very start, so this is a prefix test: 0 if
        // the message begins so, npos if not.
        EXPECT_EQ(std::string(e.what()).rfind("CreateThread: ", 0), 0u);
    }
}

}  // namespace
