#include "platform/shell/Shell.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A private home with its own XDG folders, so the tests never touch the user's.
class ShellTest : public ::testing::Test {
  protected:
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array. Only
    // .config is created: the data folder stays missing, as it may be for a fresh account. The
    // variables are not restored afterwards, so each test of the fixture relies on this call to
    // set them anew.
    void SetUp() override {
        char pattern[] = "/tmp/shell_testXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home_ = pattern;
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home_ / ".local/share").c_str(), 1);
        fs::create_directories(home_ / ".config");
    }
    void TearDown() override { fs::remove_all(home_); }
    fs::path home_;
};

TEST_F(ShellTest, SpecialFoldersComeFromTheXdgUserDirs) {
    // Qt reads this file from XDG_CONFIG_HOME and replaces $HOME, which is why both variables are
    // set in the fixture. AppData does not come from this file but from XDG_DATA_HOME.
    std::ofstream(home_ / ".config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                                       "XDG_MUSIC_DIR=\"$HOME/Musik\"\n";
    EXPECT_EQ(shell::FolderPath(shell::Folder::Pictures), (home_ / "Bilder").string());
    EXPECT_EQ(shell::FolderPath(shell::Folder::Music), (home_ / "Musik").string());
    EXPECT_EQ(shell::FolderPath(shell::Folder::AppData), (home_ / ".local/share").string());
}

TEST_F(ShellTest, TrashKeepsTheFileRestorable) {
    fs::path file = home_ / "old notes.txt";
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the move.
    std::ofstream(file) << "keep me";
    ASSERT_TRUE(shell::MoveToTrash(file.string()));
    EXPECT_FALSE(fs::exists(file));
    fs::path trashed = home_ / ".local/share/Trash/files/old notes.txt";
    ASSERT_TRUE(fs::exists(trashed));
    std::ifstream in(trashed);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "keep me");
    // The .trashinfo file records where the file came from; without it a desktop could not restore
    // the file to its place.
    EXPECT_TRUE(fs::exists(home_ / ".local/share/Trash/info/old notes.txt.trashinfo"));

    EXPECT_FALSE(shell::MoveToTrash((home_ / "missing").string()));
    EXPECT_FALSE(shell::MoveToTrash(""));
}

// Where no trash can be made the file stays where it is and the move is refused.
TEST_F(ShellTest, NoTrashNoMove) {
    fs::path file = home_ / "photo.jpg";
    std::ofstream(file) << "photo";
    // With a regular file as the data folder, no Trash folder can be made below it, so MoveToTrash
    // gives up before it calls Qt.
    std::ofstream(home_ / "plain") << "a file where the data folder should be";
    setenv("XDG_DATA_HOME", (home_ / "plain").c_str(), 1);
    const fs::path cwd = fs::current_path();
    // Qt's fallback would use a "files" folder under the current directory, so that directory is
    // moved to where the last check can look for it. It belongs to the whole process and is put
    // back right after the call.
    fs::current_path(home_);
    EXPECT_FALSE(shell::MoveToTrash(file.string()));
    fs::current_path(cwd);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(home_ / "files"));
}

TEST_F(ShellTest, OpenHandsTheTextOverAsOneArgument) {
    // A stand-in opener that records its arguments, one per line.
    fs::path bin = home_ / "bin";
    fs::create_directories(bin);
    fs::path log = home_ / "opened";
    // The script writes to a .part file and renames it when done, so a log that exists is complete
    // and the waiting loop cannot read half of it.
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > " << log.string()
                                    << ".part && mv " << log.string() << ".part " << log.string() << "\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    std::string savedPath = getenv("PATH");
    setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
    struct {
        const char* text;
        const char* logged;
    } cases[] = {{"my show; rm -rf x.swf", "[my show; rm -rf x.swf]\n"},
                 {"--help", "[./--help]\n"},
                 {"https://example.com/?a=1&b=$(id)", "[https://example.com/?a=1&b=$(id)]\n"}};
    for (const auto& c : cases) {
        fs::remove(log);
        ASSERT_TRUE(shell::OpenWithDesktop(c.text));
        // Waits at most 1000 times 10 ms, about 10 seconds, before the comparison fails on an
        // empty text.
        for (int i = 0; i < 1000 && !fs::exists(log); ++i) usleep(10000);
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text, c.logged);
    }
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_FALSE(shell::OpenWithDesktop(""));
}

// The program and its arguments reach the system as bytes, a name in Latin-1 included.
TEST_F(ShellTest, StartDetachedKeepsTheBytesOfNames) {
    // The literal is split before the 'e' because a hex escape takes in every hex digit that
    // follows, and 'e' is one.
    const fs::path folder = home_ / "Gr\xfc\xdf" "e";
    fs::create_directories(folder);
    const fs::path program = folder / "Sch\xf6n show";
    const fs::path log = home_ / "started";
    // For a script started through its #! line, $0 is the path given to exec, so the log shows the
    // bytes of the program's name as well as those of its arguments.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$0\" \"$@\"; do echo \"[$a]\"; done > " << log.string()
                           << ".part && mv " << log.string() << ".part " << log.string() << "\n";
    fs::permissions(program, fs::perms::owner_all);
    ASSERT_TRUE(shell::StartDetached(program.string(), {"-q", "\xe9t\xe9; $(id)"}));
    for (int i = 0; i < 1000 && !fs::exists(log); ++i) usleep(10000);
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "[" + program.string() + "]\n[-q]\n[\xe9t\xe9; $(id)]\n");

    EXPECT_FALSE(shell::StartDetached((folder / "missing").string(), {}));
    // The log was created by a shell redirection and has no execute permission, so exec fails and
    // the failure must get back to the caller.
    EXPECT_FALSE(shell::StartDetached(log.string(), {}));  // not executable
    EXPECT_FALSE(shell::StartDetached("", {}));
}

// The first check depends on the name of the test executable and fails if the build target is
// renamed. The TMPDIR value ends in two slashes to show that all trailing ones are removed.
TEST(Shell, ProgramFileAndTempPath) {
    EXPECT_EQ(fs::path(shell::ProgramFilePath()).filename(), "platform_shell_tests");
    setenv("TMPDIR", "/var/tmp//", 1);
    EXPECT_EQ(shell::SystemTempPath(), "/var/tmp");
    unsetenv("TMPDIR");
    EXPECT_EQ(shell::SystemTempPath(), "/tmp");
}

}  // namespace
