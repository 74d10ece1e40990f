// The widget hands the addresses a movie opens to the link opener (a fake here, never the
// desktop): only web and mail addresses, encoded, and one for each click it delivered; the
// movie hides and shows the cursor over it.

#include "platform/swfplayer/widget/PlayerWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/swfplayer/tests/Asm.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/DisplayList.h"
#include "swf/Movie.h"

namespace {

using testmovies::Asm;

// Swaps the process-wide link opener for one that records each address and reports success, so a
// test can check exactly what would have reached the desktop. The earlier opener is put back after
// each test.
class LinkOpenerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // QApplication keeps references to argc and argv for its whole life, so they are static.
        // The application is created once, shared by the tests and not deleted here.
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override {
        // The lambda captures this fixture, so it must not stay installed once the fixture is
        // gone; TearDown sees to that.
        previous_ = swfplayer::SetLinkOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override { swfplayer::SetLinkOpener(previous_); }

    std::vector<std::string> opened;

  private:
    swfplayer::LinkOpener previous_;
};

TEST_F(LinkOpenerTest, OnlyWebAndMailAddressesReachTheOpener) {
    const struct {
        const char* address;
        const char* opened;  // null: refused
    } cases[] = {
        {"http://example.com/x", "http://example.com/x"},
        {" HTTPS://Example.com/a b?q=1 2", "https://example.com/a%20b?q=1%202"},
        {"mailto:a@example.com?subject=Hi there", "mailto:a@example.com?subject=Hi%20there"},
        {"http:///no-host", nullptr},
        {"file:///etc/passwd", nullptr},
        {"ftp://example.com/file", nullptr},
        {"javascript:alert(1)", nullptr},
        {"-x", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        opened.clear();
        EXPECT_EQ(swfplayer::OpenMovieLink(c.address), c.opened != nullptr) << c.address;
        // Comparing the whole list checks the encoded form and also that a refused address did not
        // reach the opener.
        EXPECT_EQ(opened, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{})
            << c.address;
    }
}

TEST_F(LinkOpenerTest, AClickOnAMovieLinkOpensItOnce) {
    // A clip "btn" covering the 100 x 100 stage asks for two addresses when released.
    swf::FMovie m(7);
    auto sprite = std::make_unique<swf::FSprite>();
    // Shape sizes are in twips, 20 to a pixel, so 2000 is 100 pixels.
    sprite->PlaceObject(testmovies::Rect(m, 2000, 2000, swf::FColor(255, 0, 0))->id, 1);
    sprite->ShowFrame();
    m.PlaceObject(m.AddDefTag(std::move(sprite))->id, 1, 0, 0, "btn");
    Asm release;
    // Both requests run within a single release, which is what puts the limit of one address for
    // each click to the test.
    release.Str("http://example.com/a b")
        .Str("_blank")
        .GetUrl2()
        .Str("mailto:a@example.com")
        .Str("")
        .GetUrl2();
    m.Add(std::make_unique<testmovies::RawTag>(
        12, Asm().Get("btn").Str("onRelease").Function("", {}, release).Op(0x4F).Op(0x07).Bytes()));
    m.ShowFrame();

    swfplayer::PlayerWidget widget;
    widget.resize(100, 100);
    // Loading the bytes straight into the player bypasses SetMovie, so neither the clock nor the
    // sound starts, and the movie advances only by the explicit Step. That step runs the frame
    // script, which must install the handler before the click arrives.
    widget.GetPlayer().LoadBytes(testmovies::Bytes(m, 100, 100));
    widget.GetPlayer().Step();
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(50, 50));
    // The web address came first and used up the click, so the mail address is missing. The space
    // was encoded on the way out.
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.com/a%20b"});
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(opened.size(), 2u) << "the next click opens the next";
}

TEST_F(LinkOpenerTest, TheMovieHidesAndShowsTheCursor) {
    // A key listener: a key going down hides the cursor, coming up shows it.
    auto call = [](const char* method) {
        // Operands go on the stack as argument count, object and method name. The final pop
        // discards the call's result, which the handler has no use for.
        return Asm().Int(0).Get("Mouse").Str(method).Op(0x52).Op(0x17);  // Mouse.method(); pop
    };
    Asm script;
    script.Set("l").Int(0).Str("Object").Op(0x40).Store();  // l = new Object()
    script.Get("l").Str("onKeyDown").Function("", {}, call("hide")).Op(0x4F);
    script.Get("l").Str("onKeyUp").Function("", {}, call("show")).Op(0x4F);
    // The listener is pushed before the count of 1, as a call's arguments lie beneath it.
    script.Get("l").Int(1).Get("Key").Str("addListener").Op(0x52).Op(0x17).Op(0x07);
    swf::FMovie m(7);
    m.Add(std::make_unique<testmovies::RawTag>(12, script.Bytes()));
    m.ShowFrame();

    swfplayer::PlayerWidget widget;
    widget.resize(100, 100);
    widget.GetPlayer().LoadBytes(testmovies::Bytes(m, 100, 100));
    widget.GetPlayer().Step();
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTest::keyPress(&widget, Qt::Key_A);
    EXPECT_EQ(widget.cursor().shape(), Qt::BlankCursor);
    QTest::keyRelease(&widget, Qt::Key_A);
    // Only "not blank" is asked for, since a visible cursor may be the arrow or the hand.
    EXPECT_NE(widget.cursor().shape(), Qt::BlankCursor);
    // Host and movie each have their own flag, and either one blanks the cursor. The movie's show
    // on key release clears only its own, so the cursor stays blank.
    widget.SetCursorHidden(true);
    QTest::keyPress(&widget, Qt::Key_A);
    QTest::keyRelease(&widget, Qt::Key_A);
    EXPECT_EQ(widget.cursor().shape(), Qt::BlankCursor) << "the movie does not show what the host hid";
}

TEST_F(LinkOpenerTest, TabIsTheMoviesAndCtrlTabLeavesIt) {
    // A key listener traces each key's code.
    Asm script;
    script.Set("l").Int(0).Str("Object").Op(0x40).Store();
    script.Get("l")
        .Str("onKeyDown")
        .Function("", {}, Asm().Int(0).Get("Key").Str("getCode").Op(0x52).Trace())
        .Op(0x4F);
    script.Get("l").Int(1).Get("Key").Str("addListener").Op(0x52).Op(0x17).Op(0x07);
    swf::FMovie m(7);
    m.Add(std::make_unique<testmovies::RawTag>(12, script.Bytes()));
    m.ShowFrame();

    QWidget window;
    auto* movie = new swfplayer::PlayerWidget(&window);
    auto* next = new QWidget(&window);
    // The sibling must accept focus from the keyboard, or Ctrl+Tab would have nowhere to go. It is
    // created after the movie, which makes it next in the tab order.
    next->setFocusPolicy(Qt::StrongFocus);
    movie->resize(100, 100);
    next->setGeometry(0, 100, 100, 20);
    std::vector<std::string> traced;
    movie->GetPlayer().trace = [&](const std::string& line) { traced.push_back(line); };
    movie->GetPlayer().LoadBytes(testmovies::Bytes(m, 100, 100));
    movie->GetPlayer().Step();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    movie->setFocus();
    QTest::keyClick(movie, Qt::Key_Tab);
    QTest::keyClick(movie, Qt::Key_Backtab, Qt::ShiftModifier);
    // The test library presses Shift itself before Backtab, hence the 16 in the middle. Backtab
    // maps to the same code as Tab, 9.
    EXPECT_EQ(traced, (std::vector<std::string>{"9", "16", "9"})) << "Tab, Shift, Tab";
    EXPECT_TRUE(movie->hasFocus());
    // Even where the window has Ctrl+Tab as a shortcut, as a property sheet has.
    int shortcuts = 0;
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), &window), &QShortcut::activated,
                     [&] { ++shortcuts; });
    // A shortcut of this kind fires only in the active window, so without this the zero count
    // below would prove nothing.
    QApplication::setActiveWindow(&window);
    // The widget accepts the shortcut override first, so the key comes back to it as an ordinary
    // press. There the Control modifier moves the focus on instead of passing the key to the
    // player.
    QTest::keyClick(movie, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(next->hasFocus()) << "Ctrl+Tab leaves the movie";
    EXPECT_EQ(shortcuts, 0);
    // The two are from the earlier Tab and Backtab. Counting the nines, rather than comparing the
    // list, leaves room for the code of the Control key, which does reach the movie.
    EXPECT_EQ(std::count(traced.begin(), traced.end(), "9"), 2) << "the movie did not get that Tab";
}

TEST_F(LinkOpenerTest, EnterIsTheMoviesAndEscapeTheHosts) {
    // A key listener traces each key's code.
    Asm script;
    script.Set("l").Int(0).Str("Object").Op(0x40).Store();
    script.Get("l")
        .Str("onKeyDown")
        .Function("", {}, Asm().Int(0).Get("Key").Str("getCode").Op(0x52).Trace())
        .Op(0x4F);
    script.Get("l").Int(1).Get("Key").Str("addListener").Op(0x52).Op(0x17).Op(0x07);
    swf::FMovie m(7);
    m.Add(std::make_unique<testmovies::RawTag>(12, script.Bytes()));
    m.ShowFrame();

    // Nothing is loaded into this one, so the key handler finds no movie and emits the signal
    // instead of forwarding the key.
    swfplayer::PlayerWidget empty;
    QSignalSpy emptyEnter(&empty, &swfplayer::PlayerWidget::enterPressed);
    QTest::keyClick(&empty, Qt::Key_Return);
    EXPECT_EQ(emptyEnter.count(), 1) << "without a movie Enter is the host's";

    swfplayer::PlayerWidget movie;
    std::vector<std::string> traced;
    movie.GetPlayer().trace = [&](const std::string& line) { traced.push_back(line); };
    movie.GetPlayer().LoadBytes(testmovies::Bytes(m, 100, 100));
    movie.GetPlayer().Step();
    QSignalSpy enter(&movie, &swfplayer::PlayerWidget::enterPressed);
    QSignalSpy escape(&movie, &swfplayer::PlayerWidget::escapePressed);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Left, Qt::Key_Home, Qt::Key_End,
                        Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Escape})
        QTest::keyClick(&movie, key);
    // Eight keys go in and seven codes come out: Return and the keypad's Enter both give 13, and
    // Escape turns into the host's signal before the player sees it.
    EXPECT_EQ(traced, (std::vector<std::string>{"13", "13", "37", "36", "35", "8", "46"}));
    EXPECT_EQ(enter.count(), 0);
    EXPECT_EQ(escape.count(), 1);
}

}  // namespace
