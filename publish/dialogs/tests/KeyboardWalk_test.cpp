// The publishing windows driven from the keyboard alone: every Tab stop is named for a
// screen reader, no mnemonic letter serves two controls, and Escape cancels.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include "controls/tests/KeyboardWalk.h"
#include "dialogs/show/tests/Mnemonics.h"
#include "publish/dialogs/DlgCreateScreenSaver.h"
#include "publish/dialogs/DlgDefineWebSite.h"
#include "publish/dialogs/DlgInstallWM.h"
#include "publish/dialogs/DlgPublishVideo.h"
#include "publish/dialogs/DlgPublishWebPage.h"
#include "publish/dialogs/DlgSPShowOptions.h"

namespace {

// Holds a factory instead of a dialog, so each window is created just before its turn and
// destroyed before the next one opens.
struct Window {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
};

TEST(PublishingWindows, EveryTabStopIsNamedMnemonicsAreOneEachAndEscapeCancels) {
    // The factories capture these objects by reference, so they must live until the last window is
    // gone.
    SelfPlayingOptions selfPlaying;
    ScreenSaverOptions saver;
    WebsiteList sites;
    bool dontShowWizard = false;
    WMProfile profile;
    AviSettings avi;
    const Window windows[] = {
        {"self-playing options", [&] { return std::make_unique<CDlgSPShowOptions>(selfPlaying); }},
        {"screen saver", [&] { return std::make_unique<CDlgCreateScreenSaver>(saver); }},
        {"define web site", [&] { return std::make_unique<CDlgDefineWebSite>(sites, false); }},
        {"publish web page", [&] { return std::make_unique<CDlgPublishWebPage>(sites, dontShowWizard); }},
        {"publish video",
         [&] {
             return std::make_unique<CDlgPublishVideo>(profile, avi, L"Software\\Quorvane\\Trevolt Walk Test", L"");
         }},
        {"install windows media",
         [&] { return std::make_unique<CDlgInstallWM>(std::vector<std::wstring>{L"the AVI muxer"}, nullptr); }},
    };
    for (const Window& w : windows) {
        std::unique_ptr<QDialog> dialog = w.make();
        dialog->show();
        // Focus and key handling need a window that is really on screen, so nothing is checked
        // before it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get())) << w.name;
        EXPECT_FALSE(TabStops(dialog.get()).empty()) << w.name;
        // Comparing with an empty vector makes a failure print the offending controls, not just
        // their number.
        EXPECT_EQ(UnnamedTabStops(dialog.get()), std::vector<std::string>{}) << w.name;
        EXPECT_EQ(ClashingMnemonics(dialog.get()), std::vector<QChar>{}) << w.name;
        // The key goes where a user's key press would go. Without an active window there is no
        // focus widget, and the dialog itself receives the key.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : dialog.get(), Qt::Key_Escape);
        // The wait keeps events running for up to five seconds, so a window that closes a little
        // after the key press still passes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000)) << w.name;
        EXPECT_NE(dialog->result(), int(QDialog::Accepted)) << w.name;  // IDCANCEL or Rejected
    }
}

}  // namespace

namespace {

TEST(PublishingWindows, EnterTakesOk) {
    SelfPlayingOptions selfPlaying;
    ScreenSaverOptions saver;
    // Both dialogs open with default options, so nothing in them gives OK a reason to refuse.
    const Window windows[] = {
        {"self-playing options", [&] { return std::make_unique<CDlgSPShowOptions>(selfPlaying); }},
        {"screen saver", [&] { return std::make_unique<CDlgCreateScreenSaver>(saver); }},
    };
    for (const Window& w : windows) {
        std::unique_ptr<QDialog> dialog = w.make();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get())) << w.name;
        QWidget* focus = QApplication::focusWidget();
        // Return is sent to the focused control and not to the OK button: a control that kept the
        // key for itself would leave the window open and fail the wait below.
        QTest::keyClick(focus ? focus : dialog.get(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000)) << w.name;
        EXPECT_EQ(dialog->result(), int(QDialog::Accepted)) << w.name;
    }
}

}  // namespace
