/*
 * Compares the monitor list with Qt's screens: one record per screen, the primary one first with
 * its flag set, and the same rectangle when a null window is looked up.
 */
#include "Libraries/mfcgdi/MonitorList.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "tests/gui/GuiApplication.h"

using MonitorListTest = testgui::GuiApplicationTest;

TEST_F(MonitorListTest, OneRecordPerScreenWithThePrimaryFlagged) {
    const MonitorList& list = Monitors();
    ASSERT_EQ(list.size(), std::size_t(QGuiApplication::screens().size()));
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].dwFlags & MONITORINFOF_PRIMARY, MONITORINFOF_PRIMARY);
    EXPECT_GT(RectWidth(list[0].rcMonitor), 0);
    MonitorInfo info;
    info.FromWindow(nullptr);
    EXPECT_EQ(info.rcMonitor, list[0].rcMonitor);
}
