/*
 * Tests the player window from outside: sends it commands, clicks its bar, steps its movie by hand
 * and then reads frames, titles, geometry and pixels. The suite builds two small movies once with
 * a command-line tool and shares their paths, while each test makes its own windows. Message boxes
 * go to a handler that stores their text, so a test can tell whether one was raised. Frames count
 * from 0 but slides from 1, so frame 1 is slide 2. SlideLabel, SizingEdges and the window menu are
 * tested without the fixture.
 */
#include "player/halvex/HalvexWindow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAccessible>
#include <QImage>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "controls/ControlId.h"
#include "controls/buttons/CylinderButtonBar.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "player/halvex/AboutDialog.h"
#include "tools/asc/Compiler.h"

#include <QLabel>

namespace fs = std::filesystem;
using halvex::HalvexWindow;
using halvex::ShowSettings;

namespace {

// Shares one folder of generated files among its tests and takes over message boxes for each of
// them. The process id in the folder's name keeps test processes running at the same time out of
// each other's files, and the suite's teardown removes the folder whole.
class HalvexWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("halvex_window_" + std::to_string(getpid()));
        fs::create_directories(root_);
        QStringList pictures;
        for (auto [name, colour] : {std::pair{"red", Qt::red}, std::pair{"blue", Qt::blue}}) {
            QImage picture(160, 120, QImage::Format_RGB32);
            picture.fill(colour);
            const QString path = QString::fromStdString((root_ / (std::string(name) + ".jpg")).string());
            ASSERT_TRUE(picture.save(path, "JPEG", 95));
            pictures << path;
        }
        movie_ = (root_ / "show.swf").string();
        loopingMovie_ = (root_ / "looping.swf").string();
        for (const auto& [path, extra] :
             {std::pair{movie_, QStringList{}}, std::pair{loopingMovie_, QStringList{"--loop"}}}) {
            QProcess tool;
            tool.start(PICS2SWF, QStringList{"-o", QString::fromStdString(path), "-r", "10", "--vars"} +
                                     extra + pictures);
            // The exit code means something only once the tool has ended, so the wait comes first,
            // limited to 30 seconds. The tool's own error text goes into the failure message.
            ASSERT_TRUE(tool.waitForFinished(30000));
            ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        }
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    void SetUp() override {
        // Returning IDOK at once keeps a message box from blocking the run. The handler captures
        // this fixture, so TearDown must put the previous one back before the fixture is
        // destroyed.
        previous_ = SetMessageBoxHandler([this](const std::wstring& text, UINT) {
            messages_.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxHandler(previous_); }

    // These reach through the panel to the movie's parts. With Player a test can call Step and
    // advance the movie itself instead of waiting for its clock.
    static swfplayer::FlashControl& Control(HalvexWindow& w) { return w.Panel().Control().Control(); }
    static swfplayer::Player& Player(HalvexWindow& w) { return w.Panel().Control().GetPlayer(); }
    static long Frame(HalvexWindow& w) { return Control(w).GetFrameNum(); }

    static inline fs::path root_;
    static inline std::string movie_;
    static inline std::string loopingMovie_;  // red, blue, then a frame that jumps back to red
    std::vector<std::wstring> messages_;
    MessageBoxHandler previous_;
};

// Text that is empty or not a number counts as slide 0, so "" going forward gives 1. Going back
// from 0 would give -1 and is held at 0, which is also where "junk" ends.
TEST(SlideLabel, Table) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"1", -1, "__slide0"}, {"1", 1, "__slide2"}, {"0", -1, "__slide0"},
        {"7", -1, "__slide6"}, {"", 1, "__slide1"},  {"junk", -1, "__slide0"},
    };
    for (auto [current, direction, label] : cases)
        EXPECT_EQ(halvex::SlideLabel(current, direction), label) << current;
}

// Going back from slide 1 asks for "__slide0" and going on from slide 2 asks for "__slide3"; the
// movie is expected to stay where it is both times. A step between slides also has to keep the
// playing state: paused remains paused, and after Play the movie is still playing on the slide it
// goes back to.
TEST_F(HalvexWindowTest, StepsBetweenSlidesAndPreviousOnTheFirstDoesNothing) {
    HalvexWindow w(ShowSettings{true, 0, movie_, "", "/opt/My Holiday.exe"});
    EXPECT_EQ(w.Title(), "My Holiday") << "a stored show is named after the program";
    Player(w).Step();
    w.RunCommand(halvex::kCmdPause);
    ASSERT_EQ(Frame(w), 0);
    w.RunCommand(halvex::kCmdPrevSlide);
    EXPECT_EQ(Frame(w), 0);
    EXPECT_TRUE(w.Paused());
    w.RunCommand(halvex::kCmdNextSlide);
    EXPECT_EQ(Frame(w), 1);
    EXPECT_EQ(Control(w).GetVariable("__iSlide"), "2");
    EXPECT_FALSE(Player(w).Playing()) << "paused stays paused on the new slide";
    w.RunCommand(halvex::kCmdNextSlide);
    EXPECT_EQ(Frame(w), 1) << "no third slide";
    w.RunCommand(halvex::kCmdPlay);
    w.RunCommand(halvex::kCmdPrevSlide);
    EXPECT_EQ(Frame(w), 0);
    EXPECT_TRUE(Player(w).Playing());
    EXPECT_TRUE(messages_.empty());
}

// Runs both ways of reaching the end with the close flag and without it. No event loop runs here,
// so CheckEndOfShow is called by hand in place of the timer. The looping movie is back at frame 0
// when the second check comes, so the current frame number alone cannot tell the window that the
// end has passed.
TEST_F(HalvexWindowTest, ClosesAtTheLastFrameOnlyWhenTheShowAsks) {
    // The last frame reached by a step to the last slide, or passed between two checks by a
    // looping show on its way back to its first frame.
    const std::pair<std::string, std::function<void(HalvexWindow&)>> ends[] = {
        {movie_, [](HalvexWindow& w) { w.RunCommand(halvex::kCmdNextSlide); }},
        {loopingMovie_,
         [](HalvexWindow& w) {
             // The Step in the loop below has already brought the movie to frame 0. The first step
             // here goes to frame 1, and the second reaches the frame that jumps back.
             Player(w).Step();
             Player(w).Step();
             EXPECT_EQ(Frame(w), 0) << "back at the start";
         }},
    };
    for (const auto& [movie, toTheEnd] : ends) {
        for (std::uint32_t flags : {0x02u, 0x00u}) {
            HalvexWindow w(ShowSettings{true, flags, movie, "", "/opt/show.exe"});
            w.show();
            Player(w).Step();
            w.CheckEndOfShow();
            EXPECT_TRUE(w.isVisible()) << "first frame";
            toTheEnd(w);
            w.CheckEndOfShow();
            EXPECT_EQ(w.isVisible(), flags == 0) << movie << " " << flags;
        }
    }
}

TEST_F(HalvexWindowTest, SizesToTheMovieInsideTheFrame) {
    HalvexWindow w(ShowSettings{false, 0, movie_, "", ""});
    w.show();
    EXPECT_EQ(w.Title(), "show");
    EXPECT_EQ(w.TitleBar().text(), "show");
    // The movie area's geometry is relative to the panel, so the panel's position is added to
    // compare it with the window's borders. The 1 allowed at the left and top is there because the
    // panel starts at kBorder - 1, which is 23.
    const QRect movie = w.Panel().Control().geometry().translated(w.Panel().pos());
    EXPECT_EQ(movie.size(), QSize(HalvexWindow::kMinimumMovie, HalvexWindow::kMinimumMovie))
        << "a movie smaller than the least area gets the least area";
    EXPECT_GE(movie.left(), HalvexWindow::kBorder - 1);
    EXPECT_GE(movie.top(), HalvexWindow::kBorder - 1);
    EXPECT_LE(movie.right(), w.width() - HalvexWindow::kBorder);
    EXPECT_LE(movie.bottom(), w.height() - CSubDlgFlashPlay::kBarHeight);
}

TEST_F(HalvexWindowTest, StandaloneWithoutAMovieOffersOnlyOpenAndExit) {
    HalvexWindow w(ShowSettings{});
    w.show();
    EXPECT_EQ(w.Panel().Control().size(), QSize(HalvexWindow::kEmptyMovie, HalvexWindow::kEmptyMovie));
    EXPECT_EQ(w.Panel().BarSpec().bitmapId, 143u);
    std::vector<bool> enabled;
    for (int i = 0; i < w.Panel().Bar().ButtonCount(); ++i)
        enabled.push_back(w.Panel().Bar().Button(i)->isEnabled());
    // Positions 0 and 3 are the enabled ones, and the tool tip checked next shows that position 0
    // is the open button.
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, true, false}));
    EXPECT_EQ(w.Panel().Bar().Button(0)->toolTip(), "Open file");
}

// Clicks the real buttons, so the path from the bar through the panel to RunCommand is covered as
// well. Pause and Play act as a pair: after either click one is down and the other up. The window
// is a local object, so it can still be asked for its visibility after Exit has closed it.
TEST_F(HalvexWindowTest, TheBarsButtonsDriveTheShow) {
    HalvexWindow w(ShowSettings{true, 0, movie_, "", "/opt/show.exe"});
    w.show();
    EXPECT_EQ(w.Panel().BarSpec().bitmapId, 144u);
    Player(w).Step();
    CCylinderButtonBar2& bar = w.Panel().Bar();
    bar.Button(1)->click();  // Pause
    EXPECT_TRUE(w.Paused());
    EXPECT_TRUE(bar.Button(1)->isDown());
    EXPECT_FALSE(bar.Button(2)->isDown());
    bar.Button(3)->click();  // Next
    EXPECT_EQ(Frame(w), 1);
    bar.Button(2)->click();  // Play
    EXPECT_FALSE(w.Paused());
    EXPECT_TRUE(bar.Button(2)->isDown());
    EXPECT_FALSE(bar.Button(1)->isDown());
    bar.Button(0)->click();  // Previous
    EXPECT_EQ(Frame(w), 0);
    bar.Button(4)->click();  // Exit
    EXPECT_FALSE(w.isVisible());
}

// The same command enters and leaves full screen. The panel becomes a window of its own in
// between, so the way back has to restore both its parent and its exact geometry.
TEST_F(HalvexWindowTest, FullScreenThroughThePanelAndBack) {
    HalvexWindow w(ShowSettings{true, 0, movie_, "", "/opt/show.exe"});
    w.show();
    const QRect windowed = w.Panel().geometry();
    w.RunCommand(halvex::kCmdFullScreen);
    ASSERT_TRUE(w.Panel().IsFullScreen());
    EXPECT_TRUE(w.Panel().isWindow());
    w.RunCommand(halvex::kCmdFullScreen);
    EXPECT_FALSE(w.Panel().IsFullScreen());
    EXPECT_EQ(w.Panel().parentWidget(), &w);
    EXPECT_EQ(w.Panel().geometry(), windowed);
    w.RunCommand(halvex::kCmdFullScreen);
    emit w.Panel().Control().escapePressed();  // Escape leaves full screen and closes the player
    EXPECT_FALSE(w.Panel().IsFullScreen());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(HalvexWindowTest, FrameIsSevenSculptedButtonsAroundThePanel) {
    QImage green(32, 32, QImage::Format_RGB32);
    green.fill(Qt::green);
    const std::string icon = (root_ / "show.png").string();
    ASSERT_TRUE(green.save(QString::fromStdString(icon)));
    HalvexWindow w(ShowSettings{true, 0x10, movie_, icon, "/opt/show.exe"});
    w.show();
    const int b = HalvexWindow::kBorder, cx = w.width(), cy = w.height();
    struct Case {
        int id;
        QRect place;
        bool enabled;
    };
    // With b at 24 the left corner covers columns -1 to 22, the title 23 to cx - 24 and the right
    // corner cx - 23 to cx. The pieces meet without a gap, and the outer ones hang one pixel
    // outside the window.
    const Case cases[] = {
        {halvex::kSysMenuButtonId, QRect(-1, -1, b, b), true},
        {halvex::kTitleButtonId, QRect(b - 1, -1, cx - 2 * b + 2, b), true},
        {halvex::kTopRightId, QRect(cx - b + 1, -1, b, b), false},
        {halvex::kBottomLeftId, QRect(-1, cy - b, b, b), false},
        {halvex::kBottomRightId, QRect(cx - b + 1, cy - b, b, b), false},
        {halvex::kLeftEdgeId, QRect(-1, b - 1, b, cy - 2 * b + 2), false},
        {halvex::kRightEdgeId, QRect(cx - b + 1, b - 1, b, cy - 2 * b + 2), false},
    };
    for (const Case& c : cases) {
        QAbstractButton* button = w.FrameButton(c.id);
        ASSERT_NE(button, nullptr) << c.id;
        EXPECT_EQ(button->geometry(), c.place) << c.id;
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.id;
    }
    EXPECT_EQ(w.Panel().geometry(), QRect(b - 1, b - 1, cx - 2 * b + 2, cy - b + 2));
    // The stored icon, at 16 x 16, on the window-menu button's face.
    const QImage sysMenu = w.SysMenuButton().Render();
    // Eight pixels in from the image's corner is the middle of a 16 x 16 icon. The pixel at (2,
    // 20) checked after it must not be green, so the icon may not spread over the whole face.
    const QPoint at = w.SysMenuButton().ImagePosition() + QPoint(8, 8);
    EXPECT_EQ(QColor(sysMenu.pixel(at)), QColor(Qt::green));
    EXPECT_NE(QColor(sysMenu.pixel(2, 20)), QColor(Qt::green));

    // The faces are the lit shapes: the title across its height, the edges across their
    // width, each corner mitred (its two halves lit as the two cylinders).
    const WinBitmap& title = w.TitleBar().Face();
    // Reads the middle byte of a three-byte pixel: x = 5 gives byte 16 of the row. On a grey face
    // one channel is enough to compare the light.
    auto grey = [](const WinBitmap& face, int x, int y) { return int(face.Row(y)[3 * x + 1]); };
    EXPECT_NE(grey(title, 5, 2), grey(title, 5, b - 3)) << "lit from top to bottom";
    EXPECT_EQ(grey(title, 5, 2), grey(title, 40, 2)) << "the same along a row";
    // FrameButton returns the general button type, so this cast relies on the edge, and the one
    // below on the corner, being a CSculptButton2.
    const auto* edge = static_cast<CSculptButton2*>(w.FrameButton(halvex::kLeftEdgeId));
    EXPECT_NE(grey(edge->Face(), 2, 5), grey(edge->Face(), b - 3, 5)) << "lit from left to right";
    const auto* corner = static_cast<CSculptButton2*>(w.FrameButton(halvex::kTopRightId));
    // Top-right: (x, y) above the diagonal belongs to the top cylinder, below to the side.
    EXPECT_EQ(grey(corner->Face(), 3, 10), grey(title, 5, 10));
    // An edge is lit across its width, so column 20 is what counts here and the rows, 10 and 5,
    // need not match.
    EXPECT_EQ(grey(corner->Face(), 20, 10), grey(edge->Face(), 20, 5));
}

// Asks Qt's accessibility interface for each visible button's name and role. A button that can
// stay down must not be announced as a check box.
TEST_F(HalvexWindowTest, EveryButtonHasANameAScreenReaderSays) {
    HalvexWindow w(ShowSettings{true, 0, movie_, {}, "/opt/show.exe"});
    w.show();
    int named = 0;
    for (QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
        if (!button->isVisible()) continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << GetControlId(button);
        EXPECT_NE(a->role(), QAccessible::CheckBox) << GetControlId(button);
        ++named;
    }
    // Seven frame buttons and six on a stored show's bar make 13. Without this count the test
    // would also pass if no button were visible.
    EXPECT_GE(named, 13);
}

// The dialog is drawn by grab() without being shown, so it first needs the size its own hint asks
// for. Where a tile has to continue the corner piece the colours must match exactly, while the
// corner itself only has to be clearly more blue than red.
TEST_F(HalvexWindowTest, TheAboutBoxStandsInItsFrameArtwork) {
    halvex::CAboutDlg about;
    about.resize(about.sizeHint());
    const QImage shot = about.grab().toImage();
    const QColor corner = shot.pixelColor(2, 2), far = shot.pixelColor(shot.width() - 4, shot.height() - 4);
    EXPECT_GT(corner.blue(), corner.red() + 40) << "the blue band of the corner piece";
    EXPECT_EQ(far, QColor(Qt::white));
    const QColor band = shot.pixelColor(2, shot.height() / 2), top = shot.pixelColor(shot.width() / 2, 2);
    EXPECT_EQ(band, shot.pixelColor(2, 55)) << "the left edge tile continues the corner";
    EXPECT_EQ(top, shot.pixelColor(71, 2)) << "the top edge tile continues the corner";
    // The texts stand clear of the bands.
    EXPECT_GE(about.Item(1089)->geometry().left(), 72);
}

// The side pieces start one pixel outside the window, so with b at 24 the left one ends at x = 22
// and x = 23 is already the panel. In a 400 by 300 window the last column is 399 and the last row
// 299.
TEST(SizingEdges, TheFramePiecesSizeTheirSides) {
    const QSize size(400, 300);
    const int b = halvex::HalvexWindow::kBorder;
    const struct {
        QPoint at;
        Qt::Edges edges;
    } cases[] = {
        {{0, 150}, Qt::LeftEdge},
        {{b - 2, 150}, Qt::LeftEdge},
        {{b - 1, 150}, {}},  // the panel
        {{399, 150}, Qt::RightEdge},
        {{200, 299}, {}},  // the button bar is the lower edge, not a sizing piece
        {{0, 299}, Qt::LeftEdge | Qt::BottomEdge},
        {{399, 299}, Qt::RightEdge | Qt::BottomEdge},
        {{399, 0}, Qt::RightEdge | Qt::TopEdge},
        {{200, 0}, {}},  // the title drags instead
    };
    for (const auto& c : cases)
        EXPECT_EQ(halvex::SizingEdges(c.at, size, b), c.edges) << c.at.x() << "," << c.at.y();
}

TEST(SystemMenu, GreysWhatAMaximisedWindowCannotDo) {
    halvex::CSystemMenu menu;
    menu.AppendItem(halvex::kAboutCommand, "&About Halvex...");
    for (bool maximised : {false, true}) {
        // Looking up a command the menu lacks gives false, so the checks for true also prove that
        // the item is there. Restore, Move, Size and Maximize are each expected to be true in one
        // of the two rounds.
        std::map<int, bool> enabled;
        for (const halvex::SystemMenuItem& item : menu.Items(maximised)) enabled[item.command] = item.enabled;
        EXPECT_EQ(enabled[halvex::kScRestore], maximised);
        for (int command : {halvex::kScMove, halvex::kScSize, halvex::kScMaximize})
            EXPECT_EQ(enabled[command], !maximised) << command;
        EXPECT_TRUE(enabled[halvex::kScMinimize]);
        EXPECT_TRUE(enabled[halvex::kScClose]);
        EXPECT_TRUE(enabled[halvex::kAboutCommand]);
    }
}

// Covers a file with the wrong content and a file that does not exist. The window loads its movie
// while it is constructed, so the single message is already there before show(), and the area
// falls back to the empty size.
TEST_F(HalvexWindowTest, AMovieThatCannotBeReadIsReportedNotLoaded) {
    const fs::path bad = root_ / "bad.swf";
    std::ofstream(bad) << "not a movie at all";
    for (const fs::path& path : {bad, root_ / "absent.swf"}) {
        messages_.clear();
        HalvexWindow w(ShowSettings{false, 0, path.string(), "", ""});
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_NE(messages_[0].find(L"cannot be played"), std::wstring::npos);
        EXPECT_FALSE(Player(w).Loaded());
        w.show();
        EXPECT_EQ(w.Panel().Control().size(), QSize(HalvexWindow::kEmptyMovie, HalvexWindow::kEmptyMovie));
    }
}

}  // namespace

namespace {

// The script stores the stage size in "seen" only when onResize runs, so the value proves that the
// listener was called. Stage.width is then read directly as a second check. The first Step runs
// the script, so the listener is in place before the window is resized.
TEST_F(HalvexWindowTest, AnUnscaledMovieSeesItsStageGrowWithTheWindow) {
    const fs::path path = root_ / "unscaled.swf";
    const auto movie = asc::OneFrameMovie(
        {asc::CompileActions(
            "Stage.scaleMode = 'noScale';\n"
            "Stage.addListener({onResize: function() { _root.seen = Stage.width + 'x' + Stage.height; }});\n"
            "stop();",
            asc::Options())},
        8);
    // The temporary stream closes at the end of this statement, so the whole movie is on disk
    // before the window opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
    HalvexWindow w(ShowSettings{false, 0, path.string(), "", ""});
    w.show();
    Player(w).Step();
    const QSize before = w.Panel().Control().size();
    w.resize(w.width() + 100, w.height() + 60);
    QElapsedTimer waited;
    waited.start();
    // The new layout arrives through events, so they are processed until the size changes. The
    // limit of 10 seconds turns a resize that never comes into a failed assertion instead of a
    // hang.
    while (w.Panel().Control().size() == before && waited.elapsed() < 10000)
        QCoreApplication::processEvents();
    const QSize view = w.Panel().Control().size();
    ASSERT_EQ(view, before + QSize(100, 60)) << "the movie's area grows with the window";
    EXPECT_EQ(Player(w).ViewSize(), view);
    Player(w).Step();
    EXPECT_EQ(Control(w).GetVariable("seen"),
              std::to_string(view.width()) + "x" + std::to_string(view.height()));
    EXPECT_EQ(Control(w).GetVariable("Stage.width"), std::to_string(view.width()));
}

}  // namespace
