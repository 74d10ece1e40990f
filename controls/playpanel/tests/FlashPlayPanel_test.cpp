#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "controls/ControlId.h"
#include "controls/buttons/CylinderButtonBar.h"
#include "controls/playpanel/FlashPlayPanel.h"
#include "support/StringConvert.h"
#include "swf/Movie.h"
#include "swf/Shape.h"

namespace {

// A 200 x 150 movie of three frames at 30 frames a second, one rectangle.
std::string WriteMovie(const QTemporaryDir& dir) {
    swf::FMovie movie(8);
    auto shape = std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, 2000, 2000));
    const int fill = shape->AddSolidFill(swf::FColor(200, 40, 40));
    shape->AddRectangle(0, 0, 2000, 2000, 0, static_cast<std::uint16_t>(fill), 0);
    const auto id = movie.AddDef(std::move(shape))->id;
    movie.PlaceObject(id, 1);
    for (int frame = 0; frame < 3; ++frame) movie.ShowFrame();
    const std::string path = dir.filePath("movie.swf").toStdString();
    movie.WriteFile(Utf8ToWide(path), 200 * 20, 150 * 20, 30);
    return path;
}

// A host with a placeholder where the panel goes.
struct Host {
    QWidget window;
    CSubDlgFlashPlay* panel;
    explicit Host(const FlashPlayBarSpec& barSpec = PlayerStoredShowPlayBar()) {
        window.resize(400, 300);
        auto* placeholder = new QLabel(&window);
        SetControlId(placeholder, 1000);
        placeholder->setGeometry(10, 20, 300, 200);
        panel = new CSubDlgFlashPlay(barSpec);
        EXPECT_TRUE(panel->Create(&window, 1000));
        window.show();
        QApplication::processEvents();
    }
};

TEST(FlashPlayPanelTest, TakesThePlaceholdersPlaceAndLaysOutTheBar) {
    Host host;
    CSubDlgFlashPlay& panel = *host.panel;
    EXPECT_EQ(panel.parentWidget(), &host.window);
    EXPECT_EQ(panel.geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(GetDlgItem(&host.window, 1000), &panel);
    // The bar in the bottom 25 rows, the frame above it, the movie inset by 3.
    EXPECT_EQ(panel.Bar().geometry(), QRect(0, 175, 300, 25));
    EXPECT_EQ(panel.Frame().geometry(), QRect(0, 0, 300, 175));
    EXPECT_EQ(panel.Control().geometry(), QRect(3, 3, 294, 169));
    panel.SetFrameVisible(false);
    EXPECT_FALSE(panel.Frame().isVisible());
    EXPECT_EQ(panel.Control().geometry(), QRect(0, 0, 300, 176));
    EXPECT_EQ(panel.Control().BarRevealLine(), 176 - 20);
    EXPECT_FALSE(CSubDlgFlashPlay(PlayerStoredShowPlayBar()).Create(&host.window, 4242));
}

TEST(FlashPlayPanelTest, BarButtonsAndKeysBecomeCommandsForTheHost) {
    Host host;
    CSubDlgFlashPlay& panel = *host.panel;
    ASSERT_EQ(panel.Bar().ButtonCount(), 6);  // the stored show's six buttons from bitmap 144
    EXPECT_EQ(panel.Bar().Button(0)->toolTip(), QStringLiteral("Previous Slide"));
    QSignalSpy spy(&panel, &CSubDlgFlashPlay::command);
    panel.Bar().Button(2)->click();
    panel.Bar().Button(3)->click();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&panel.Control(), &enter);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&panel.Control(), &escape);
    ASSERT_EQ(spy.count(), 4);
    EXPECT_EQ(spy[0][0].toInt(), 32771);
    EXPECT_EQ(spy[1][0].toInt(), 37777);
    EXPECT_EQ(spy[2][0].toInt(), IDOK);
    EXPECT_EQ(spy[3][0].toInt(), IDCANCEL);
    panel.SetButtonPressed(1, true);
    EXPECT_TRUE(panel.Bar().Button(1)->isDown());
    panel.SetButtonPressed(1, false);
    EXPECT_FALSE(panel.Bar().Button(1)->isDown());
}

TEST(FlashPlayPanelTest, EveryHostsBarHasItsButtons) {
    struct Case {
        const FlashPlayBarSpec& barSpec;
        int buttons;
        QSize image;
    };
    const Case cases[] = {{PreviewPlayBar(), 7, {16, 16}},
                          {TransitionPlayBar(), 5, {16, 16}},
                          {PlayerStandalonePlayBar(), 5, {20, 20}},
                          {PlayerStoredShowPlayBar(), 6, {20, 20}}};
    for (const auto& c : cases) {
        CSubDlgFlashPlay panel(c.barSpec);
        EXPECT_EQ(panel.Bar().ButtonCount(), c.buttons) << c.barSpec.bitmapId;
        EXPECT_EQ(int(c.barSpec.commands.size()), c.buttons);
        CImageList normal, hot, disabled;
        ASSERT_TRUE(BuildButtonImageLists(normal, hot, disabled, c.barSpec.bitmapId, c.barSpec.imageWidth));
        EXPECT_EQ(normal.GetImageSize(), c.image);
        // Glyphs on a transparent ground.
        EXPECT_EQ(qAlpha(normal.GetImage(0).pixel(0, 0)), 0);
        int opaque = 0;
        for (int y = 0; y < c.image.height(); ++y)
            for (int x = 0; x < c.image.width(); ++x) opaque += qAlpha(normal.GetImage(0).pixel(x, y)) == 255;
        EXPECT_GT(opaque, 10) << c.barSpec.bitmapId;
        // Each has a name for screen readers, the decoration at the bar's ends too.
        std::vector<QAbstractButton*> buttons = {panel.Bar().LeftEnd(), panel.Bar().RightEnd()};
        for (int i = 0; i < c.buttons; ++i) buttons.push_back(panel.Bar().Button(i));
        for (QAbstractButton* button : buttons) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->role(), QAccessible::Button);
            EXPECT_FALSE(node->text(QAccessible::Name).isEmpty()) << c.barSpec.bitmapId;
        }
    }
}

TEST(FlashPlayPanelTest, LoadsAMovieAndReachesItsLastFrame) {
    QTemporaryDir dir;
    const std::string path = WriteMovie(dir);
    Host host;
    CSubDlgFlashPlay& panel = *host.panel;
    EXPECT_FALSE(panel.LoadMovie(dir.filePath("missing.swf").toStdString()));
    EXPECT_EQ(panel.MovieFrameCount(), 0);
    ASSERT_TRUE(panel.LoadMovie(path));
    EXPECT_EQ(panel.MovieWidth(), 200);
    EXPECT_EQ(panel.MovieHeight(), 150);
    EXPECT_EQ(panel.MovieFrameCount(), 3);
    swfplayer::FlashControl& control = panel.Control().Control();
    control.SetLoop(false);
    EXPECT_FALSE(panel.IsAtLastFrame());
    control.Forward();  // the first tick shows frame 0
    control.Forward();
    EXPECT_FALSE(panel.IsAtLastFrame());
    control.Forward();
    EXPECT_TRUE(panel.IsAtLastFrame());
    // Not a movie: the size stays that of the last movie.
    const std::string junk = dir.filePath("junk.swf").toStdString();
    std::FILE* file = std::fopen(junk.c_str(), "wb");
    std::fputs("not a movie at all", file);
    std::fclose(file);
    EXPECT_FALSE(panel.LoadMovie(junk));
    EXPECT_EQ(panel.MovieWidth(), 200);
}

TEST(FlashPlayPanelTest, CursorHidesAtTheHundredAndTwentySecondTick) {
    CFlashSubClass control;
    control.resize(200, 100);
    control.OnMouseMoved(QPoint(5, 5));  // hiding off: nothing counts
    EXPECT_EQ(control.Countdown(), -1);
    control.EnableCursorHiding(true);
    control.OnMouseMoved(QPoint(5, 5));
    EXPECT_EQ(control.Countdown(), 121);
    for (int tick = 0; tick < 121; ++tick) control.OnTimerTick();
    EXPECT_FALSE(control.IsCursorHidden());
    control.OnTimerTick();
    EXPECT_TRUE(control.IsCursorHidden());
    EXPECT_EQ(control.cursor().shape(), Qt::BlankCursor);
    control.OnMouseMoved(QPoint(5, 5));  // not a movement
    EXPECT_TRUE(control.IsCursorHidden());
    control.OnMouseMoved(QPoint(6, 5));
    EXPECT_FALSE(control.IsCursorHidden());
    EXPECT_EQ(control.Countdown(), 121);
}

TEST(FlashPlayPanelTest, FullScreenLeavesTheHostAndComesBack) {
    Host host;
    CSubDlgFlashPlay& panel = *host.panel;
    panel.EnterFullScreen(false, -1);
    ASSERT_TRUE(panel.IsFullScreen());
    EXPECT_TRUE(panel.isWindow());
    EXPECT_TRUE(panel.IsBarHidden());
    EXPECT_FALSE(panel.Bar().isVisible());
    EXPECT_TRUE(panel.Control().IsCursorHidingEnabled());
    EXPECT_EQ(panel.Control().geometry(), QRect(QPoint(0, 0), panel.size()));
    // The mouse in the bottom 20 pixels shows the bar, above hides it.
    const int bottom = panel.Control().height();
    panel.Control().OnMouseMoved(QPoint(10, bottom - 5));
    EXPECT_TRUE(panel.Bar().isVisible());
    panel.Control().OnMouseMoved(QPoint(10, bottom - 40));
    EXPECT_FALSE(panel.Bar().isVisible());
    // Closing the full-screen window only ends full screen.
    panel.close();
    QApplication::processEvents();
    EXPECT_FALSE(panel.IsFullScreen());
    EXPECT_EQ(panel.parentWidget(), &host.window);
    EXPECT_EQ(panel.geometry(), QRect(10, 20, 300, 200));
    EXPECT_TRUE(panel.Bar().isVisible());
    EXPECT_FALSE(panel.Control().IsCursorHidingEnabled());
    EXPECT_TRUE(panel.isVisible());
}

TEST(FlashPlayPanelTest, AModeSwitchThatCannotFitStaysWindowed) {
    QTemporaryDir dir;
    Host host;
    CSubDlgFlashPlay& panel = *host.panel;
    // A movie larger than any screen.
    swf::FMovie movie(8);
    movie.ShowFrame();
    const std::string path = dir.filePath("huge.swf").toStdString();
    movie.WriteFile(Utf8ToWide(path), 8000 * 20, 8000 * 20, 12);
    ASSERT_TRUE(panel.LoadMovie(path));
    std::wstring shown;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::wstring& text, UINT) {
        shown = text;
        return IDOK;
    });
    panel.EnterFullScreen(true);
    SetMessageBoxHandler(previous);
    EXPECT_FALSE(panel.IsFullScreen());
    EXPECT_EQ(shown, L"No compatible display modes found (2)");
    EXPECT_EQ(panel.parentWidget(), &host.window);
}

}  // namespace
