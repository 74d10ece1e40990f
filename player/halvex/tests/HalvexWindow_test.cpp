#include "player/halvex/HalvexWindow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QProcess>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "platform/msgbox/MessageBoxHook.h"
#include "player/halvex/SwfAssociation.h"

namespace fs = std::filesystem;
using halvex::HalvexWindow;
using halvex::PlayPanel;
using halvex::ShowSettings;

namespace {

std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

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
        QProcess tool;
        tool.start(PICS2SWF,
                   QStringList{"-o", QString::fromStdString(movie_), "-r", "10", "--vars"} + pictures);
        ASSERT_TRUE(tool.waitForFinished(30000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    void SetUp() override {
        previous_ = SetMessageBoxHandler([this](const std::wstring& text, UINT) {
            messages_.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxHandler(previous_); }

    static long Frame(HalvexWindow& w) { return w.Panel().Movie().Control().GetFrameNum(); }

    static inline fs::path root_;
    static inline std::string movie_;
    std::vector<std::wstring> messages_;
    MessageBoxHandler previous_;
};

TEST(SlideLabel, Table) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"1", -1, "__slide0"}, {"1", 1, "__slide2"}, {"0", -1, "__slide0"},
        {"7", -1, "__slide6"}, {"", 1, "__slide1"},  {"junk", -1, "__slide0"},
    };
    for (auto [current, direction, label] : cases)
        EXPECT_EQ(halvex::SlideLabel(current, direction), label) << current;
}

TEST_F(HalvexWindowTest, StepsBetweenSlidesAndPreviousOnTheFirstDoesNothing) {
    HalvexWindow w(ShowSettings{true, 0, movie_, "", "/opt/My Holiday.exe"});
    EXPECT_EQ(w.Title(), "My Holiday") << "a stored show is named after the program";
    w.Panel().Movie().GetPlayer().Step();
    w.RunCommand(halvex::kCmdPause);
    ASSERT_EQ(Frame(w), 0);
    w.RunCommand(halvex::kCmdPrevSlide);
    EXPECT_EQ(Frame(w), 0);
    EXPECT_TRUE(w.Paused());
    w.RunCommand(halvex::kCmdNextSlide);
    EXPECT_EQ(Frame(w), 1);
    EXPECT_EQ(w.Panel().Movie().Control().GetVariable("__iSlide"), "2");
    EXPECT_FALSE(w.Panel().Movie().GetPlayer().Playing()) << "paused stays paused on the new slide";
    w.RunCommand(halvex::kCmdNextSlide);
    EXPECT_EQ(Frame(w), 1) << "no third slide";
    w.RunCommand(halvex::kCmdPlay);
    w.RunCommand(halvex::kCmdPrevSlide);
    EXPECT_EQ(Frame(w), 0);
    EXPECT_TRUE(w.Panel().Movie().GetPlayer().Playing());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(HalvexWindowTest, ClosesAtTheLastFrameOnlyWhenTheShowAsks) {
    for (std::uint32_t flags : {0x02u, 0x00u}) {
        HalvexWindow w(ShowSettings{true, flags, movie_, "", "/opt/show.exe"});
        w.show();
        w.Panel().Movie().GetPlayer().Step();
        w.CheckEndOfShow();
        EXPECT_TRUE(w.isVisible()) << "first frame";
        w.RunCommand(halvex::kCmdNextSlide);
        w.CheckEndOfShow();
        EXPECT_EQ(w.isVisible(), flags == 0) << flags;
    }
}

TEST_F(HalvexWindowTest, SizesToTheMovieInsideTheFrame) {
    HalvexWindow w(ShowSettings{false, 0, movie_, "", ""});
    w.show();
    EXPECT_EQ(w.Title(), "show");
    const QRect movie = w.Panel().Movie().geometry().translated(w.Panel().pos());
    EXPECT_EQ(movie.size(), QSize(HalvexWindow::kMinimumMovie, HalvexWindow::kMinimumMovie))
        << "a movie smaller than the least area gets the least area";
    EXPECT_GE(movie.left(), HalvexWindow::kBorder - 1);
    EXPECT_GE(movie.top(), HalvexWindow::kBorder - 1);
    EXPECT_LE(movie.right(), w.width() - HalvexWindow::kBorder);
    EXPECT_LE(movie.bottom(), w.height() - PlayPanel::kBarHeight);
}

TEST_F(HalvexWindowTest, StandaloneWithoutAMovieOffersOnlyOpenAndExit) {
    HalvexWindow w(ShowSettings{});
    w.show();
    const QSize area = w.Panel().Movie().size();
    EXPECT_EQ(area, QSize(HalvexWindow::kEmptyMovie, HalvexWindow::kEmptyMovie));
    std::vector<bool> enabled;
    for (int i = 0; i < 5; ++i) enabled.push_back(w.Panel().Button(i)->isEnabled());
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, true, false}));
    EXPECT_EQ(w.Panel().Button(0)->toolTip(), "Open file");
}

TEST_F(HalvexWindowTest, AMovieThatCannotBeReadIsReportedNotLoaded) {
    const fs::path bad = root_ / "bad.swf";
    std::ofstream(bad) << "not a movie at all";
    for (const fs::path& path : {bad, root_ / "absent.swf"}) {
        messages_.clear();
        HalvexWindow w(ShowSettings{false, 0, path.string(), "", ""});
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_NE(messages_[0].find(L"cannot be played"), std::wstring::npos);
        EXPECT_FALSE(w.Panel().Movie().GetPlayer().Loaded());
    }
}

TEST(SwfAssociation, WritesTheEntryAndKeepsTheUsersOtherDefaults) {
    const fs::path root = fs::temp_directory_path() / ("halvex_assoc_" + std::to_string(getpid()));
    fs::create_directories(root / "config");
    std::ofstream(root / "config" / "mimeapps.list")
        << "[Added Associations]\ntext/plain=gedit.desktop;\n[Default Applications]\n"
           "application/x-shockwave-flash=other.desktop;\nimage/png=viewer.desktop;\n";
    std::string error;
    const std::string program = "/opt/my $show/hal\"vex";
    ASSERT_TRUE(
        halvex::InstallSwfAssociation(program, (root / "data").string(), (root / "config").string(), error))
        << error;
    const std::string entry = ReadText(root / "data" / "applications" / halvex::kDesktopFileName);
    EXPECT_NE(entry.find("Exec=\"/opt/my \\\\$show/hal\\\\\"vex\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-shockwave-flash;\n"), std::string::npos);
    EXPECT_EQ(ReadText(root / "config" / "mimeapps.list"),
              "[Added Associations]\ntext/plain=gedit.desktop;\n[Default Applications]\n"
              "application/x-shockwave-flash=quorvane-halvex.desktop;\nimage/png=viewer.desktop;\n");
    fs::remove(root / "config" / "mimeapps.list");
    ASSERT_TRUE(
        halvex::InstallSwfAssociation(program, (root / "data").string(), (root / "config").string(), error));
    EXPECT_EQ(ReadText(root / "config" / "mimeapps.list"),
              "[Default Applications]\napplication/x-shockwave-flash=quorvane-halvex.desktop;\n");
    fs::remove_all(root);
}

}  // namespace
