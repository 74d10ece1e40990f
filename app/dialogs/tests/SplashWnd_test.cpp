/*
 * Checks the splash window's life: when it may show, what closes it, and that the prompts passed
 * to it run once it is gone. CSplashWnd keeps its enabled flag and current window in static state,
 * so the fixture enables it before each test and hides and disables it afterwards. The last test
 * builds a splash directly and looks at its pixels.
 */
#include "app/dialogs/SplashWnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// An upper limit only: qWaitFor returns as soon as its condition holds.
constexpr int kGenerous = 10000;  // ms

class SplashWnd : public ::testing::Test {
  protected:
    void SetUp() override { CSplashWnd::EnableSplashScreen(true); }
    void TearDown() override {
        CSplashWnd::HideSplashScreen();
        CSplashWnd::EnableSplashScreen(false);
        // Pending events run while the fixture still exists, since the prompt callbacks hold a
        // pointer to it.
        QApplication::processEvents();
    }
    QMainWindow frame;
    int prompts = 0;
    std::function<void()> Prompts() {
        return [this] {
            EXPECT_EQ(CSplashWnd::Current(), nullptr) << "the prompts come after the splash is gone";
            ++prompts;
        };
    }
};

TEST_F(SplashWnd, ShowsOnceAndOnlyWhenEnabled) {
    CSplashWnd::EnableSplashScreen(false);
    EXPECT_FALSE(CSplashWnd::ShowSplashScreen(&frame, Prompts()));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    CSplashWnd::EnableSplashScreen(true);
    ASSERT_TRUE(CSplashWnd::ShowSplashScreen(&frame, Prompts()));
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_GE(splash->width(), 450);
    EXPECT_GE(splash->height(), 270);
    // A second request while one is showing is refused and leaves the first window in place.
    EXPECT_FALSE(CSplashWnd::ShowSplashScreen(&frame, Prompts()));
    EXPECT_EQ(CSplashWnd::Current(), splash);
}

// The timer runs 5,000 ms; the test shortens the running timer and waits for the close.
TEST_F(SplashWnd, ClosesOnItsTimerAndThenRunsThePrompts) {
    ASSERT_TRUE(CSplashWnd::ShowSplashScreen(&frame, Prompts()));
    // A QPointer turns null when its object is deleted, so the test can tell a deleted splash from
    // one that is merely no longer current.
    QPointer<CSplashWnd> splash = CSplashWnd::Current();
    const QList<QTimer*> timers = splash->findChildren<QTimer*>();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_TRUE(timers[0]->isActive());
    EXPECT_EQ(timers[0]->interval(), 5000);
    // Changing the interval of a running QTimer restarts it with the new one.
    timers[0]->setInterval(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompts == 1; }, kGenerous));
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, kGenerous));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

// The key or click that closes the splash goes no further: the button under it is not
// pressed, the shortcut does not fire.
TEST_F(SplashWnd, TheFirstKeyOrClickAnywhereClosesItAndIsSwallowed) {
    auto* button = new QPushButton("Go", &frame);
    frame.setCentralWidget(button);
    frame.show();
    int clicks = 0, presses = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    button->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    QObject::connect(button, &QPushButton::pressed, [&] { ++presses; });
    // Space would press the button and Ctrl+G would fire its shortcut, so both would count if the
    // splash let them through. Current() is called inside the lambda because each round has its
    // own splash.
    const std::function<void()> inputs[] = {
        [&] { QTest::mouseClick(button, Qt::LeftButton); },
        [&] { QTest::mouseClick(CSplashWnd::Current(), Qt::RightButton); },
        [&] { QTest::keyClick(button, Qt::Key_Space); },
        [&] { QTest::keyClick(button, Qt::Key_G, Qt::ControlModifier); },
    };
    int expectedPrompts = 0;
    for (const auto& input : inputs) {
        ASSERT_TRUE(CSplashWnd::ShowSplashScreen(&frame, Prompts()));
        input();
        EXPECT_EQ(CSplashWnd::Current(), nullptr);
        // The splash is gone at once, but the prompts may come later from the event loop. The
        // counter is not reset between rounds, so it goes from 1 to 4.
        EXPECT_TRUE(QTest::qWaitFor([&] { return prompts == expectedPrompts + 1; }, kGenerous));
        ++expectedPrompts;
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(presses, 0);
    // Once it is gone, input reaches the program again.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// The build text's box of ink, whatever the picture's size.
QRect BuildTextInk(const QSize& size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    CSplashWnd splash(picture, 5396, nullptr);
    const QImage shot = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The picture is plain white, so any other colour belongs to the text. The mask drops the top
    // byte, which carries no colour in RGB32, and the united one-pixel rectangles give the
    // bounding box.
    QRect ink;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xffffff) != 0xffffff) ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST_F(SplashWnd, TheBuildTextSitsAtTheSamePlaceWhateverThePicturesSize) {
    // Text placed relative to the right or bottom edge would move by 320 or 300 pixels between
    // these sizes.
    const QRect small = BuildTextInk({480, 300}), large = BuildTextInk({800, 600});
    ASSERT_FALSE(small.isEmpty());
    EXPECT_EQ(small, large);
    EXPECT_TRUE(CSplashWnd::kBuildTextRect.contains(small)) << small.x() << "," << small.y();
    // A left edge of 353 passes and 354 fails; for the top edge below, 257 passes and 258 fails.
    EXPECT_LT(small.left() - 350, 4);
    EXPECT_LT(small.top() - 250, 8);
}

}  // namespace
