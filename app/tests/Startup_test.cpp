// The trevolt executable started as a user would: in a home of its own, under the
// offscreen platform and under a real X server (Xvfb), closed by the session's SIGTERM.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "document/TrevoltDoc.h"
#include "support/PathName.h"

namespace fs = std::filesystem;

namespace {

struct Home {
    fs::path root;
    Home() {
        std::string path = (fs::temp_directory_path() / "trevolt_home_XXXXXX").string();
        if (mkdtemp(path.data())) root = path;
        for (const char* name : {"home", "config", "data", "tmp"}) fs::create_directories(root / name);
    }
    ~Home() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path Data() const { return root / "data" / "Quorvane"; }
    fs::path Settings() const { return root / "config" / "Quorvane" / "Trevolt" / "settings.ini"; }
    fs::path Temp() const { return root / "tmp" / ("TRVTMP-" + std::to_string(::geteuid())); }
    fs::path Template() const {
        return Data() / "Trevolt" / "Templates" / "General" / "Empty Slide Show.trt";
    }
};

// The output of a command, empty when it failed.
std::string Output(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return {};
    std::string out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    return pclose(pipe.release()) == 0 ? out : std::string();
}

// Starts the program; the environment is the home's folders plus `extra`.
pid_t Start(const Home& home, const std::vector<std::string>& extra, std::string argument) {
    std::vector<std::string> env = {"HOME=" + (home.root / "home").string(),
                                    "XDG_CONFIG_HOME=" + (home.root / "config").string(),
                                    "XDG_DATA_HOME=" + (home.root / "data").string(),
                                    "TMPDIR=" + (home.root / "tmp").string(), "PATH=/usr/bin:/bin"};
    env.insert(env.end(), extra.begin(), extra.end());
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(TREVOLT_EXECUTABLE), argument.empty() ? nullptr : argument.data(),
                        nullptr};
        execve(TREVOLT_EXECUTABLE, argv, envp.data());
        _exit(127);
    }
    return pid;
}

// Polls until done() holds or the bound passes; done()'s last answer. The bound is generous:
// on a loaded two-core machine a start that takes a second when idle can take half a minute.
bool WaitUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Waits for the program to come up (its texture group is written during start-up, and
// `shown`, when given, says its window is there), asks it to close as the session does, and
// returns its exit status (-1 when it did not end). A close asked for before the event loop
// runs is acted on when it does.
int RunAndClose(const Home& home, const std::vector<std::string>& extra, const std::string& argument = {},
                const std::function<bool(pid_t)>& shown = {}) {
    const pid_t pid = Start(home, extra, argument);
    if (pid < 0) return -1;
    int status = 0;
    bool ended = false;
    const auto ends = [&] { return ended = waitpid(pid, &status, WNOHANG) == pid; };
    WaitUntil([&] {
        return ends() || (fs::exists(home.Data() / "Textures" / "Quorvane.txtgrp") && (!shown || shown(pid)));
    });
    if (!ended) {
        kill(pid, SIGTERM);
        WaitUntil(ends);
    }
    if (ended) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

QJsonObject DecodeState(const fs::path& settings) {
    const std::string out = Output(std::string(TREVOLT_DEBIAN_PYTHON) + " " + TEST_SOURCE_DIR +
                                   "/tests/decode_program_state.py '" + settings.string() + "'");
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

void ExpectStartedAndSaved(const Home& home) {
    EXPECT_TRUE(fs::is_directory(home.Data() / "Trevolt" / "Templates" / "General"));
    EXPECT_GT(fs::file_size(home.Data() / "Textures" / "Quorvane.txtgrp"), 0u);
    // The empty show template, read by the show dumper as a template without slides.
    const QJsonObject shown =
        QJsonDocument::fromJson(QByteArray::fromStdString(Output(std::string(TREVOLT_TRVDUMP) + " '" +
                                                                 home.Template().string() + "'")))
            .object();
    EXPECT_TRUE(shown.contains("template"));
    EXPECT_TRUE(shown["slides"].toArray().isEmpty());
    const QJsonObject state = DecodeState(home.Settings());
    EXPECT_TRUE(state["checksum"].toBool());
    EXPECT_EQ(state["bytesLeft"].toInt(-1), 0);
    EXPECT_EQ(state["thumbnailSize"].toInt(), 128);
    EXPECT_EQ(state["updateKind"].toInt(-1), 0);
    EXPECT_EQ(state["placementLength"].toInt(), 44);  // the window was closed, not killed
}

TEST(Startup, OffscreenStartsSavesAndExitsCleanly) {
    Home home;
    // Left from an earlier run: emptied, but hidden files stay.
    fs::create_directories(home.Temp() / "old folder");
    std::ofstream(home.Temp() / "old.ttf") << "x";
    std::ofstream(home.Temp() / ".hidden") << "x";
    // A user's edit of the empty template does not survive a start.
    fs::create_directories(home.Template().parent_path());
    std::ofstream(home.Template()) << "edited";
    // The session's close comes while the splash is up (or earlier, on a busy machine).
    EXPECT_EQ(RunAndClose(home, {"QT_QPA_PLATFORM=offscreen"}), 0);
    ExpectStartedAndSaved(home);
    EXPECT_FALSE(fs::exists(home.Temp() / "old folder"));
    EXPECT_TRUE(fs::exists(home.Temp() / ".hidden"));
    // The private font written this run goes when the program ends.
    int fonts = 0;
    for (const auto& entry : fs::directory_iterator(home.Temp())) fonts += entry.path().extension() == ".ttf";
    EXPECT_EQ(fonts, 0);
    EXPECT_FALSE(fs::exists(home.Temp() / "old.ttf"));
}

TEST(Startup, RunsUnderARealXServer) {
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    int displayPipe[2];
    ASSERT_EQ(pipe(displayPipe), 0);
    const pid_t server = fork();
    if (server == 0) {
        close(displayPipe[0]);
        const std::string fd = std::to_string(displayPipe[1]);
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
              "1280x800x24", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(displayPipe[1]);
    std::string display;
    char c;
    while (read(displayPipe[0], &c, 1) == 1 && c != '\n') display += c;
    close(displayPipe[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    Home home;
    // Closed once its main window shows on the display.
    const auto shown = [&](pid_t pid) {
        return !Output("DISPLAY=:" + display + " /usr/bin/xdotool search --onlyvisible --pid " +
                       std::to_string(pid) + " 2>/dev/null")
                    .empty();
    };
    EXPECT_EQ(RunAndClose(home, {"QT_QPA_PLATFORM=xcb", "DISPLAY=:" + display}, {}, shown), 0);
    ExpectStartedAndSaved(home);

    kill(server, SIGTERM);
    int status;
    waitpid(server, &status, 0);
}

// A show named by its path from the root opens (a file that failed would hold the
// program in its error box, and the session's close would not end it).
TEST(Startup, AShowOnTheCommandLineOpens) {
    Home home;
    const fs::path show = home.root / "home" / "show.trv";
    {
        CTrevoltDoc written;
        written.SaveShow(FromNativePath(show.string()));
    }
    EXPECT_EQ(RunAndClose(home, {"QT_QPA_PLATFORM=offscreen"}, show.string()), 0);
}

TEST(Startup, ALinkPlantedAsTheTemporaryFolderIsNotFollowed) {
    Home home;
    const fs::path victim = home.root / "victim";
    fs::create_directories(victim);
    std::ofstream(victim / "keep") << "x";
    fs::create_symlink(victim, home.Temp());
    // The program goes on with the folder beside it (or ends when it cannot make that).
    RunAndClose(home, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_TRUE(fs::exists(victim / "keep"));
}

}  // namespace
