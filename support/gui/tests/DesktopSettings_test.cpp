/*
 * Checks that ReadDesktopSettings copies Qt's wheel step into SystemInfo, and leaves the value
 * from Init alone when no GUI application exists.
 */
#include "support/gui/DesktopSettings.h"

#include <gtest/gtest.h>

#include <QStyleHints>

#include "support/SystemInfo.h"
#include "tests/gui/GuiApplication.h"

namespace {

TEST(DesktopSettings, WithoutAGuiApplicationTheUsualWheelStepStays) {
    SystemInfo info;
    info.Init();
    EXPECT_EQ(info.wheelScrollLines, 3u);
    ReadDesktopSettings(info);
    EXPECT_EQ(info.wheelScrollLines, 3u);
}

using DesktopSettingsTest = testgui::GuiApplicationTest;

TEST_F(DesktopSettingsTest, WheelStepComesFromTheDesktop) {
    SystemInfo info;
    // An unlikely starting value, so a call that changes nothing would be noticed.
    info.wheelScrollLines = 99;
    ReadDesktopSettings(info);
    EXPECT_EQ(info.wheelScrollLines, DWORD(QGuiApplication::styleHints()->wheelScrollLines()));
}

}  // namespace
