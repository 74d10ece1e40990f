// The private folders players extract their shows into: one left by a killed player goes at
// the next start; nothing else in the temporary folder does.
#include "player/reader/PrivateFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A temporary folder of the test's own, as TMPDIR for the players' code.
class PrivateFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/private_folder_testXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        temp_ = pattern;
        const char* old = std::getenv("TMPDIR");
        savedTemp_ = old ? old : "";
        hadTemp_ = old != nullptr;
        ::setenv("TMPDIR", temp_.c_str(), 1);
    }
    void TearDown() override {
        if (hadTemp_)
            ::setenv("TMPDIR", savedTemp_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        fs::remove_all(temp_);
    }
    fs::path temp_;
    std::string savedTemp_;
    bool hadTemp_ = false;
};

// The pid of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

}  // namespace

TEST_F(PrivateFolders, OnlyFoldersOfEndedPlayersGo) {
    const std::string dead = std::to_string(EndedProcess());
    const std::string alive = std::to_string(::getppid());
    const fs::path outside = temp_ / "outside";
    fs::create_directory(outside);
    Write(outside / "keep.txt", "mine");

    // An ended player's folder, with what it extracted and a link out of it.
    const fs::path left = temp_ / ("halvex-" + dead + "-aB3dE9");
    fs::create_directories(left / "sub");
    Write(left / "brisplay.swf", "FWS");
    Write(left / "sub" / "x", "1");
    fs::create_directory_symlink(outside, left / "link");
    // What stays: a living process's folder, another program's, names off the pattern, a
    // link and a file under the pattern.
    const std::string kept[] = {
        "halvex-" + alive + "-Qw3rT7", "sorbine-" + dead + "-Qw3rT7", "halvex-" + dead + "-Qw3rT",
        "halvex-" + dead + "-Qw3r.7",  "halvex-x" + dead + "-Qw3rT7", "halvex--Qw3rT7",
    };
    for (const std::string& name : kept) fs::create_directory(temp_ / name);
    fs::create_directory_symlink(outside, temp_ / ("halvex-" + dead + "-LiNk01"));
    Write(temp_ / ("halvex-" + dead + "-FiLe01"), "a file");

    EXPECT_EQ(player::RemoveStalePrivateFolders("halvex"), 1);
    EXPECT_FALSE(fs::exists(left));
    for (const std::string& name : kept) EXPECT_TRUE(fs::is_directory(temp_ / name)) << name;
    EXPECT_TRUE(fs::is_symlink(temp_ / ("halvex-" + dead + "-LiNk01")));
    EXPECT_TRUE(fs::is_regular_file(temp_ / ("halvex-" + dead + "-FiLe01")));
    EXPECT_TRUE(fs::is_regular_file(outside / "keep.txt"));
}

// A player running in this process keeps its folder; once it is gone, nothing is left.
TEST_F(PrivateFolders, ALivingPlayersFolderStays) {
    std::string path;
    {
        const player::PrivateFolder folder("halvex");
        path = folder.Path();
        EXPECT_EQ(fs::path(path).parent_path(), temp_);
        EXPECT_EQ(fs::path(path).filename().string().rfind("halvex-" + std::to_string(::getpid()) + "-", 0),
                  0u);
        EXPECT_EQ(player::RemoveStalePrivateFolders("halvex"), 0);
        EXPECT_TRUE(fs::is_directory(path));
    }
    EXPECT_FALSE(fs::exists(path));
}
