/*
 * Builds the main window, or the slide bar alone, and checks what a user meets there: tool bar,
 * menus, shortcuts, up-downs, window placement and recent files. Commands are found by the id each
 * QAction carries in its data, and run through the frame as a click would run them. A closing
 * frame leaves its placement in app_.mainWindowPlacement, where the next frame picks it up, while
 * the recent-file list travels through the profile, so SetRegistryKey has to come first. The test
 * that opens shows lets app_ create the frame, because it needs the application's own document and
 * recent list.
 */
#include "app/MainFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <fstream>

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include "app/CommandIds.h"
#include "app/RecentFileList.h"
#include "app/SlideBar.h"
#include "app/TrevoltApp.h"
#include "controls/ControlId.h"
#include "controls/Profile.h"
#include "controls/buttons/NewToolBar.h"
#include "controls/buttons/XPButtons.h"
#include "document/TrevoltDoc.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

// Walks depth first, so a submenu's own action comes just before its contents. Separators are in
// the result too; callers that look at texts have to skip them.
std::vector<QAction*> AllMenuActions(const QMenuBar* bar) {
    std::vector<QAction*> found;
    // A std::function and not auto, because the lambda has to name itself to recurse.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            found.push_back(action);
            if (action->menu()) walk(action->menu()->actions());
        }
    };
    walk(bar->actions());
    return found;
}

// app_ is built anew for each test and destroyed after the test body, so it outlives a CMainFrame
// local to that body.
class MainFrameTest : public ::testing::Test {
  protected:
    void SetUp() override { SetRegistryKey(L"Quorvane", L"Trevolt"); }
    CTrevoltApp app_;
};

}  // namespace

TEST_F(MainFrameTest, ToolBarButtonsAndSeparatorsInOrder) {
    CMainFrame frame(app_, L"Trevolt");
    using namespace cmd;
    // 0 stands for a separator, so this one list fixes both the order of the buttons and where the
    // groups break.
    const std::vector<int> expected = {kFileNew,    kFileOpen,    kFileSave,    0,         kEditCut,
                                       kEditCopy,   kEditPaste,   0,            kShowProperties,
                                       kSoundTrackProperties,     kSlideProperties, 0,     kPreviewShow,
                                       kInsertSlide, kDeleteSlide, 0,           kEditUndo, kEditRedo,
                                       0,           kViewMode,    kAppAbout,    kHelpHomePage};
    std::vector<int> shown;
    for (QAction* action : frame.GetToolBar()->actions())
        shown.push_back(action->isSeparator() ? 0 : action->data().toInt());
    EXPECT_EQ(shown, expected);
    // Buttons showing only a picture are named by their tool tips.
    for (int id : expected) {
        if (id == 0) continue;
        QToolButton* button = frame.GetToolBar()->ButtonOf(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->toolTip().isEmpty()) << id;
        EXPECT_FALSE(button->defaultAction()->text().isEmpty()) << id;
    }
    // The view-mode drop-down opens the five view items.
    QStringList modes;
    // The ampersands are dropped, so wording and order count here, but not which letter is the
    // mnemonic.
    for (QAction* action : frame.GetViewModeMenu()->actions())
        if (!action->isSeparator()) modes << action->text().remove(QLatin1Char('&'));
    EXPECT_EQ(modes, (QStringList{"Detailed List", "Compact List", "Slide sorter", "Larger Thumbnails",
                                  "Smaller Thumbnails"}));
}

TEST_F(MainFrameTest, MenuFixes) {
    // The flag decides one item only in this test: with false the install item must be in the
    // menus, with true it must be gone. The other checks hold for both frames.
    for (const bool windowsMedia : {false, true}) {
        CMainFrame frame(app_, L"Trevolt", windowsMedia);
        bool installItem = false;
        for (QAction* action : AllMenuActions(frame.menuBar())) {
            EXPECT_NE(action->text(), QStringLiteral("Slide Editor"));
            if (action->data().toInt() == cmd::kInstallWindowsMedia) installItem = true;
            // Every item and submenu has a name.
            if (!action->isSeparator()) {
                EXPECT_FALSE(action->text().isEmpty());
                EXPECT_FALSE(action->text().contains(QStringLiteral("  "))) << action->text().toStdString();
            }
        }
        EXPECT_EQ(installItem, !windowsMedia);
        ASSERT_NE(frame.MenuAction(cmd::kAppAbout), nullptr);
        EXPECT_EQ(frame.MenuAction(cmd::kAppAbout)->text(), QStringLiteral("&About Trevolt..."));
        // Looked up by id as well as by text in the loop above, so the item cannot come back under
        // another caption. MenuAction gives null for an id that has no menu item.
        EXPECT_EQ(frame.MenuAction(cmd::kSlideEditor), nullptr);
        EXPECT_EQ(frame.MenuAction(cmd::kSlideEditorToo), nullptr);
    }
}

// The letters a keyboard user presses with Alt in the menu bar, or alone in an open menu:
// one letter, one item, in the bar and in every menu.
TEST_F(MainFrameTest, EveryMenuGivesEachMnemonicLetterToOneItem) {
    CMainFrame frame(app_, L"Trevolt");
    std::function<void(const QString&, const QList<QAction*>&)> check = [&](const QString& where,
                                                                           const QList<QAction*>& actions) {
        // One map per call, so the same letter may serve in different menus but not twice in one.
        // Letters are lowered first, since the keyboard makes no difference between &F and &f.
        std::map<QChar, QStringList> uses;
        for (QAction* action : actions) {
            const QString text = action->text();
            // Resuming at i + 2 steps over the character after the mark. In "A&&B" the mark at 1
            // is followed by another '&', a literal ampersand, so nothing is noted and the search
            // goes on at 3 instead of taking B for a mnemonic.
            for (int i = text.indexOf('&'); i >= 0 && i + 1 < text.size(); i = text.indexOf('&', i + 2))
                if (text[i + 1] != '&') uses[text[i + 1].toLower()] << text;
            if (action->menu()) check(text, action->menu()->actions());
        }
        for (const auto& [letter, texts] : uses)
            EXPECT_EQ(texts.size(), 1) << where.toStdString() << ": " << texts.join(", ").toStdString();
    };
    check(QStringLiteral("the menu bar"), frame.menuBar()->actions());
}

TEST_F(MainFrameTest, SlideBarToggleTicksItsItem) {
    CMainFrame frame(app_, L"Trevolt");
    frame.show();
    QAction* item = frame.MenuAction(cmd::kSlideBar);
    ASSERT_NE(item, nullptr);
    frame.UpdateCommandUi();
    EXPECT_TRUE(item->isChecked());
    // No UpdateCommandUi call follows, so running the command must itself refresh the tick.
    // isHidden reads the dock's own hidden flag, not whether it is really visible on the screen.
    EXPECT_TRUE(frame.RunCommand(cmd::kSlideBar));
    EXPECT_TRUE(frame.GetSlideBarDock()->isHidden());
    EXPECT_FALSE(item->isChecked());
    frame.RunCommand(cmd::kSlideBar);
    EXPECT_FALSE(frame.GetSlideBarDock()->isHidden());
    EXPECT_TRUE(item->isChecked());
}

TEST_F(MainFrameTest, SlideBarControlsRangesAndAcceleration) {
    CSlideBar bar;
    EXPECT_EQ(GetControlId(&bar), 187);
    for (int id : {CSlideBar::kTransitionList, CSlideBar::kTransitionSpin, CSlideBar::kSlideSpin,
                   CSlideBar::kTransitionText, CSlideBar::kSlideText, CSlideBar::kRotateLeft,
                   CSlideBar::kRotateRight})
        EXPECT_NE(GetDlgItem(&bar, id), nullptr) << id;
    EXPECT_TRUE(qobject_cast<TBButton24*>(GetDlgItem(&bar, CSlideBar::kRotateLeft)));
    EXPECT_FALSE(bar.isEnabled());

    // Pairs of seconds held and the increment from then on; the last pair whose time has been
    // reached applies. After 2500 ms that is {2, 50}, so 50, and from 5000 ms on it stays 1000.
    const std::vector<SpinAccel> expected = {{0, 10}, {1, 20}, {2, 50}, {3, 100}, {4, 200}, {5, 1000}};
    for (int spinId : {CSlideBar::kTransitionSpin, CSlideBar::kSlideSpin}) {
        CSpinButton* spin = bar.Spin(spinId);
        EXPECT_EQ(spin->Acceleration(), expected);
        const std::pair<int, int> held[] = {{0, 10}, {999, 10}, {1000, 20}, {2500, 50},
                                            {3000, 100}, {4999, 200}, {5000, 1000}, {60000, 1000}};
        for (const auto& [ms, increment] : held) EXPECT_EQ(spin->IncrementAfter(ms), increment) << ms;

        // Collects what the bar reports for this up-down. SetPosition reports nothing, which is
        // why neither 9995 nor 5 turns up in the expected list below.
        std::vector<int> reported;
        const auto connection = QObject::connect(&bar, &CSlideBar::positionChanged, [&reported, spinId](int id, int value) {
            if (id == spinId) reported.push_back(value);
        });
        bar.SetPosition(spinId, 9995);
        // 9995 + 10 = 10005 is refused whole, not cut to 10000, and not reported. The step of 5
        // lands exactly on the limit and counts. The bottom works alike: 5 - 10 is refused, 5 - 5
        // gives 0.
        spin->Step(10);  // would pass the top: nothing moves
        EXPECT_EQ(bar.Position(spinId), 9995);
        spin->Step(5);
        EXPECT_EQ(bar.Position(spinId), 10000);
        bar.SetPosition(spinId, 5);
        spin->Step(-10);
        EXPECT_EQ(bar.Position(spinId), 5);
        spin->Step(-5);
        EXPECT_EQ(bar.Position(spinId), 0);
        EXPECT_EQ(reported, (std::vector<int>{10000, 0}));
        // The lambda holds a reference to this round's vector while the bar lives on into the next
        // round, so the connection must go before the vector does.
        QObject::disconnect(connection);
        // Setting a position outright is cut to the range, unlike a step: 20000 becomes 10000.
        bar.SetPosition(spinId, 20000);
        EXPECT_EQ(bar.Position(spinId), 10000);
    }
}

// A screen reader meets the bar's up-downs as spin boxes holding the bar's position; a value
// set through them moves the bar as steps do, within 0 to 10,000.
TEST_F(MainFrameTest, SlideBarUpDownsAreSpinBoxesWithTheBarsPosition) {
    CSlideBar bar;
    // A new bar is disabled, and a disabled one ignores values set through accessibility, as the
    // end of this test shows.
    bar.setEnabled(true);
    for (const auto& [spinId, name] : {std::pair{CSlideBar::kTransitionSpin, "Transition time"},
                                       std::pair{CSlideBar::kSlideSpin, "Slide time"}}) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(bar.Spin(spinId));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role(), QAccessible::SpinBox);
        EXPECT_EQ(node->text(QAccessible::Name), QString::fromLatin1(name));
        QAccessibleValueInterface* value = node->valueInterface();
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(value->minimumValue().toInt(), 0);
        EXPECT_EQ(value->maximumValue().toInt(), 10000);

        std::vector<int> reported;
        // spinId is copied with an initializer because C++17 does not let a lambda capture a
        // structured binding by its name.
        const auto connection = QObject::connect(&bar, &CSlideBar::positionChanged,
                                                 [&reported, spinId = spinId](int id, int position) {
                                                     if (id == spinId) reported.push_back(position);
                                                 });
        bar.SetPosition(spinId, 250);
        EXPECT_EQ(value->currentValue().toInt(), 250);
        // Positions are hundredths of a second: 250 reads as 2.50 seconds, and the top of 10000 is
        // 100 seconds.
        EXPECT_EQ(node->text(QAccessible::Value), QStringLiteral("2.50 seconds"));
        value->setCurrentValue(550);
        EXPECT_EQ(bar.Position(spinId), 550);
        // Values set from outside are cut to the range and reported, where a step past the end
        // would be dropped: 20000 gives 10000, and -3 gives 0.
        value->setCurrentValue(20000);
        EXPECT_EQ(bar.Position(spinId), 10000);
        value->setCurrentValue(-3);
        EXPECT_EQ(bar.Position(spinId), 0);
        // Increase and Decrease step as Up and Down: a tenth of a second.
        QAccessibleActionInterface* actions = node->actionInterface();
        ASSERT_NE(actions, nullptr);
        // From 0, two increases and a decrease of 10 each go 10, 20, 10. All three are reported;
        // the 250 from SetPosition is not.
        actions->doAction(QAccessibleActionInterface::increaseAction());
        actions->doAction(QAccessibleActionInterface::increaseAction());
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        EXPECT_EQ(value->currentValue().toInt(), 10);
        EXPECT_EQ(reported, (std::vector<int>{550, 10000, 0, 10, 20, 10}));
        QObject::disconnect(connection);
    }
    bar.setEnabled(false);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(bar.Spin(CSlideBar::kSlideSpin));
    EXPECT_TRUE(node->actionInterface()->actionNames().isEmpty());
    // The 700 must be ignored: the position stays at the 10 that the last round of the loop left
    // behind.
    node->valueInterface()->setCurrentValue(700);
    EXPECT_EQ(bar.Position(CSlideBar::kSlideSpin), 10);  // a disabled bar takes nothing
}

TEST_F(MainFrameTest, PlacementComesBackRestoredAtItsNormalRectangle) {
    // An empty placement, with length 0, stands for a first run, so a placement left by an earlier
    // window cannot decide the size checked below.
    app_.mainWindowPlacement = {};
    WINDOWPLACEMENT closed;
    {
        CMainFrame frame(app_, L"Trevolt");
        // First run: the default size.
        EXPECT_EQ(frame.size(), QSize(960, 640));
        // The normal rectangle has to be set before maximizing, because it is the one expected
        // back. close() then writes the placement into app_, so it is read only after that.
        frame.setGeometry(40, 50, 700, 500);
        frame.show();
        frame.showMaximized();
        frame.close();
        closed = app_.mainWindowPlacement;
    }
    EXPECT_NE(closed.length, 0u);
    // The window was maximized when it closed, yet the stored rectangle is the normal one, 700 by
    // 500, not the screen's size.
    EXPECT_EQ(closed.rcNormalPosition.right - closed.rcNormalPosition.left, 700);
    EXPECT_EQ(closed.rcNormalPosition.bottom - closed.rcNormalPosition.top, 500);
    CMainFrame again(app_, L"Trevolt");
    EXPECT_FALSE(again.isMaximized());
    EXPECT_EQ(again.geometry().size(), QSize(700, 500));
    // Compared with the stored corner and not with 40, 50, so the test still holds where the
    // platform put the first window elsewhere.
    EXPECT_EQ(again.geometry().topLeft(), QPoint(closed.rcNormalPosition.left, closed.rcNormalPosition.top));
}

// A window stored wider or taller than the screen (or reaching past its edge) comes back
// whole on the screen, close box included.
TEST_F(MainFrameTest, APlacementLargerThanTheScreenComesBackOnIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Too wide by 236, too tall by 80, and one of modest size that starts about 200 pixels before
    // the right edge, so that some 400 of its 600 pixels would lie outside.
    const QRect stored[] = {
        {screen.left() + 100, screen.top() + 20, screen.width() + 236, 500},
        {screen.left() + 40, screen.top() + 30, 600, screen.height() + 80},
        {screen.right() - 200, screen.top() + 10, 600, 400},
    };
    for (const QRect& rect : stored) {
        app_.mainWindowPlacement = {};
        app_.mainWindowPlacement.length = kWindowPlacementSize;
        // The right and bottom of the stored rectangle are exclusive, while QRect::right() is left
        // + width - 1. With left 40 and width 600 the sum gives 640, where right() would give 639
        // and lose a pixel.
        app_.mainWindowPlacement.rcNormalPosition = {rect.left(), rect.top(), rect.left() + rect.width(),
                                                     rect.top() + rect.height()};
        CMainFrame frame(app_, L"Trevolt");
        EXPECT_TRUE(screen.contains(frame.geometry())) << rect.width() << "x" << rect.height();
        // A side shrinks only if it exceeds the screen; a window that merely reaches past the edge
        // keeps its size and is moved.
        EXPECT_EQ(frame.width(), std::min(rect.width(), screen.width()));
        EXPECT_EQ(frame.height(), std::min(rect.height(), screen.height()));
    }
}

TEST(RecentFiles, NewestFirstTenAtMostAndStored) {
    SetRegistryKey(L"Quorvane", L"Trevolt");
    CRecentFileList list;
    // Twelve go in and ten stay, s11 down to s2. Moving s5 up drops nothing, the Latin-1 name then
    // pushes out s2, and s5 moves up once more, which leaves s3 last.
    for (int i = 0; i < 12; ++i) list.Add("/shows/s" + std::to_string(i) + ".trv");
    list.Add("/shows/s5.trv");  // listed already: moves up
    list.Add("/shows/Gr\xfc\xdfe.trv");  // a name in Latin-1 bytes
    list.Add("/shows/s5.trv");
    ASSERT_EQ(list.Size(), 10);
    EXPECT_EQ(list.Entries().front(), "/shows/s5.trv");
    EXPECT_EQ(list.Entries()[1], "/shows/Gr\xfc\xdfe.trv");
    EXPECT_EQ(list.Entries().back(), "/shows/s3.trv");
    // Removing index 0 leaves nine entries, and 42 is out of range and changes nothing. That is
    // why File10 must read as empty after writing.
    list.Remove(0);
    list.Remove(42);
    list.WriteList();
    CRecentFileList read;
    read.ReadList();
    // The Latin-1 name is among these entries. Its bytes are not valid UTF-8, so this also checks
    // that such a path survives the trip through the profile unchanged.
    EXPECT_EQ(read.Entries(), list.Entries());
    EXPECT_EQ(GetProfileString(kRecentFileSection, L"File10"), L"");

    const QString home = QDir::homePath();
    // The home folder shortens to ~, and an ampersand in a name is doubled so that the menu shows
    // it instead of taking it for a mnemonic. The tenth entry is marked on its 0, as the first
    // already has the 1.
    EXPECT_EQ(CRecentFileList::MenuText(0, (home + "/a&b.trv").toStdString()), QStringLiteral("&1 ~/a&&b.trv"));
    EXPECT_EQ(CRecentFileList::MenuText(9, "/x.trv"), QStringLiteral("1&0 /x.trv"));
}

TEST_F(MainFrameTest, OpenedShowsJoinTheMenuAndOneThatIsGoneLeavesItWithAMessage) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(std::getenv("TMPDIR")) / "recent_files";
    fs::create_directories(folder);
    const fs::path first = folder / "first.trv", second = folder / "second.trv";
    for (const fs::path& path : {first, second}) {
        // An empty document is enough here: the file only has to exist and open.
        CTrevoltDoc written;
        written.SaveShow(FromNativePath(path.string()));
    }
    std::vector<std::wstring> shown;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::wstring& text, UINT) {
        shown.push_back(text);
        return IDOK;
    });
    CMainFrame& frame = app_.CreateMainFrame(true);
    // The newest show is listed first, so after both are opened second.trv has the id
    // kFileRecentFirst and first.trv the one after it.
    ASSERT_TRUE(app_.OpenDocumentFile(Utf8ToWide(first.string())));
    ASSERT_TRUE(app_.OpenDocumentFile(Utf8ToWide(second.string())));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("second[*] - Trevolt"));
    ASSERT_NE(frame.MenuAction(cmd::kFileRecentFirst + 1), nullptr);
    EXPECT_TRUE(frame.MenuAction(cmd::kFileRecentFirst + 1)->text().endsWith(QStringLiteral("first.trv")));
    EXPECT_TRUE(frame.MenuAction(cmd::kFileRecentFirst)->text().startsWith(QStringLiteral("&1 ")));

    fs::remove(first);
    // The command counts as handled although the file is gone: one message appears, the entry
    // leaves both list and menu, and second.trv stays the open document.
    EXPECT_TRUE(frame.RunCommand(cmd::kFileRecentFirst + 1));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(app_.GetRecentFiles().Entries(), std::vector<std::string>{second.string()});
    EXPECT_EQ(frame.MenuAction(cmd::kFileRecentFirst + 1), nullptr);
    EXPECT_EQ(app_.GetDocument()->GetPathName(), FromNativePath(second.string()));
    // The handler writes to the local vector above, so it has to be replaced before this test
    // returns.
    SetMessageBoxHandler(previous);
    fs::remove_all(folder);
}

TEST_F(MainFrameTest, KeysReachTheirCommands) {
    CMainFrame frame(app_, L"Trevolt");
    using namespace cmd;
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), kFileNew},          {QKeySequence(Qt::CTRL | Qt::Key_O), kFileOpen},
        {QKeySequence(Qt::CTRL | Qt::Key_S), kFileSave},         {QKeySequence(Qt::CTRL | Qt::Key_Z), kEditUndo},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), kEditRedo},         {QKeySequence(Qt::Key_Delete), kDeleteSlide},
        {QKeySequence(Qt::CTRL | Qt::Key_A), kSelectAll},        {QKeySequence(Qt::CTRL | Qt::Key_X), kEditCut},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), kEditCut},    {QKeySequence(Qt::CTRL | Qt::Key_C), kEditCopy},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), kEditCopy},    {QKeySequence(Qt::CTRL | Qt::Key_V), kEditPaste},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), kEditPaste},  {QKeySequence(Qt::Key_F1), kContextHelp},
    };
    for (const auto& [key, id] : keys) {
        int owners = 0;
        // Searches the whole object tree of the frame, wherever an action hangs. An action may
        // hold several keys, as Cut has Ctrl+X and Shift+Delete, so its full list is searched.
        for (QAction* action : frame.findChildren<QAction*>())
            if (action->shortcuts().contains(key)) {
                ++owners;
                EXPECT_EQ(action->data().toInt(), id) << key.toString().toStdString();
            }
        // Exactly one owner: Qt treats a key shared by two active actions as ambiguous and
        // triggers neither, and with none the key does nothing.
        EXPECT_EQ(owners, 1) << key.toString().toStdString();
    }
}
