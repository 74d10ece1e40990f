/*
 * Checks the themed and classic looks of the flat buttons and the behaviour of the tool bar built
 * on the same kind of image strips. Drawing is compared by pixels in classic mode, while theme
 * states are checked as plain numbers. The 24-pixel image lists are shared by the whole program,
 * so each drawing test fills them itself before creating a button, and the last test replaces
 * their contents with the program's own pictures.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QToolButton>

#include "controls/VisualStyles.h"
#include "controls/buttons/NewToolBar.h"
#include "controls/buttons/SystemColours.h"
#include "controls/buttons/XPButtons.h"

namespace {

QImage ButtonStrip(int count, int width) {
    QImage strip(count * width, width, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));  // the key colour: transparent
    // Image i is a square of colour (40 * i, 0, 0) inside a border of 4 key-coloured pixels. The
    // border keeps the lower-left pixel magenta, which is what makes the key work.
    for (int i = 0; i < count; ++i)
        for (int y = 4; y < width - 4; ++y)
            for (int x = 4; x < width - 4; ++x) strip.setPixelColor(i * width + x, y, QColor(40 * i, 0, 0));
    return strip;
}

TEST(XPButtonsTest, ClassicToolBarButtonStates) {
    ASSERT_FALSE(IsThemed());  // no theme bound in these tests: classic drawing
    ASSERT_TRUE(ToolbarImageLists24().Build(ButtonStrip(2, 24), 24));
    TBButton24 button(1);
    // A 24-pixel image on 32 x 30 starts at (4, 3).
    button.resize(32, 30);
    const QRgb face = GetSysColour(SysColour::ButtonFace).rgb();
    const QRgb light = GetSysColour(SysColour::Highlight3D).rgb(),
               dark = GetSysColour(SysColour::DarkShadow3D).rgb();
    // Idle and unchecked: only the face.
    QImage idle = button.Render();
    EXPECT_EQ(idle.pixel(0, 0), face);
    EXPECT_EQ(idle.pixel(31, 29), face);
    // Pressed: sunken, and the image one pixel lower right.
    button.setDown(true);
    QImage pressed = button.Render();
    EXPECT_EQ(pressed.pixel(0, 0), dark);
    EXPECT_EQ(pressed.pixel(31, 29), light);
    // Pixel (4, 4) is the first coloured one of the image, so both sides sample the same image
    // pixel, before and after the shift.
    EXPECT_EQ(pressed.pixel(4 + 5, 3 + 5), idle.pixel(4 + 4, 3 + 4));
    button.setDown(false);
    // Checked: sunken on a lighter face.
    button.SetCheck(true);
    QImage checked = button.Render();
    EXPECT_EQ(checked.pixel(0, 0), dark);
    // The point (2, 15) lies left of the image, so it shows the background.
    EXPECT_NE(checked.pixel(2, 15), face);
}

TEST(XPButtonsTest, ClassicPushButtonIsRaisedUntilPressed) {
    ASSERT_TRUE(ToolbarImageLists24().Build(ButtonStrip(2, 24), 24));
    PushButton24 button(0);
    // The corners alone tell the frame: light at the top left and dark at the bottom right is
    // raised, and dark at the top left is sunken.
    button.resize(40, 30);
    const QRgb light = GetSysColour(SysColour::Highlight3D).rgb(),
               dark = GetSysColour(SysColour::DarkShadow3D).rgb();
    EXPECT_EQ(button.Render().pixel(0, 0), light);
    EXPECT_EQ(button.Render().pixel(39, 29), dark);
    button.setDown(true);
    EXPECT_EQ(button.Render().pixel(0, 0), dark);
}

TEST(XPButtonsTest, ThemeStatesOfTheToolBarButton) {
    struct Case {
        bool selected, focus, hovering, checked;
        int themed;
        UINT classic;
    };
    // The classic values combine the DFCS flags: 0x1210 is hot, pushed and push button, 0x4010
    // flat and push button. Focus counts as hot for the theme but not in the classic state:
    // focused and checked gives 6 against a plain checked 0x0410, and focus alone gives 2 against
    // the flat frame.
    const Case cases[] = {
        {true, false, false, false, 3, 0x1210}, {false, false, true, true, 6, 0x1410},
        {false, false, true, false, 2, 0x1010}, {false, true, false, true, 6, 0x0410},
        {false, true, false, false, 2, 0x4010}, {false, false, false, true, 5, 0x0410},
        {false, false, false, false, 1, 0},
    };
    for (const auto& c : cases) {
        ButtonItemState state;
        state.selected = c.selected;
        state.focus = c.focus;
        EXPECT_EQ(ToolBarButtonThemeState(state, c.hovering, c.checked), c.themed);
        EXPECT_EQ(ToolBarButtonClassicState(state, c.hovering, c.checked), c.classic);
    }
}

TEST(NewToolBarTest, ImagesTipsAndCommands) {
    // Three images serve the three non-zero ids, so the 0 must not use one up.
    CNewToolBar bar({32771, 0, 32772, 32774});
    ASSERT_TRUE(bar.LoadImageStrip(ButtonStrip(3, 16), 16));
    bar.show();
    QToolButton* play = bar.ButtonOf(32771);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->size(), QSize(23, 22));
    EXPECT_EQ(bar.ActionOf(32774)->toolTip(), QStringLiteral("Exit"));
    EXPECT_FALSE(bar.ActionOf(32772)->icon().isNull());
    EXPECT_EQ(bar.Images(1).GetImageCount(), 3);
    QSignalSpy spy(&bar, &CNewToolBar::command);
    bar.ActionOf(32772)->trigger();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 32772);
    // BuildButtonImageLists empties its lists when it fails, yet the bar has to keep its old
    // images after a bad strip.
    EXPECT_FALSE(bar.LoadImageStrip(QImage(), 16));
    EXPECT_EQ(bar.Images(0).GetImageCount(), 3);  // unchanged
}

TEST(NewToolBarTest, DropDownsSendTheChosenCommand) {
    CNewToolBar bar({32771, 32772});
    // The menus belong to the test; their entries carry the command id as action data.
    QMenu menu;
    menu.addAction(QStringLiteral("First"))->setData(40001);
    menu.addAction(QStringLiteral("Second"))->setData(40002);
    QMenu other;
    other.addAction(QStringLiteral("Third"))->setData(40003);
    int targeted = 0;
    bar.AddDropDown(32771, &menu, false);
    // With a function given, the chosen id goes there instead of to the command signal, which is
    // why the spy counts only one of the two choices.
    bar.AddDropDown(32772, &other, true, [&](int id) { targeted = id; });
    bar.show();
    EXPECT_EQ(bar.ButtonOf(32771)->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(bar.ButtonOf(32772)->popupMode(), QToolButton::InstantPopup);
    QSignalSpy spy(&bar, &CNewToolBar::command);
    // Triggering the action directly stands for a choice from the menu, so no popup has to open.
    menu.actions()[1]->trigger();
    other.actions()[0]->trigger();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 40002);
    EXPECT_EQ(targeted, 40003);
}

}  // namespace

// All three lists of a set must have the same count, since a button uses one image index for every
// state. The strips come from the program's resources, which therefore have to be available to the
// test program.
TEST(XPButtonsTest, SharedListsComeFromTheProgramsStrips) {
    ASSERT_TRUE(LoadToolbarImageLists());
    for (int list = 0; list < 3; ++list) {
        EXPECT_EQ(ToolbarImageLists24().lists[list].GetImageCount(), 62);
        EXPECT_EQ(ToolbarImageLists16().lists[list].GetImageCount(), 6);
    }
}
