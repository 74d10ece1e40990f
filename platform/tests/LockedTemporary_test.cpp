#include "platform/LockedTemporary.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class LockedTemporaries : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("locked-temporary-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string At(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name) const { std::ofstream(dir_ / name) << "bytes"; }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
        return names;
    }
    fs::path dir_;
};

// A child that makes a temporary for the target, says its name on the pipe, then waits for
// the pipe to close (or is killed).
pid_t WriterChild(const std::string& target, int& nameOut, int& goOn) {
    int names[2], wait[2];
    if (pipe(names) != 0 || pipe(wait) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(names[0]);
        close(wait[1]);
        std::string temporary;
        const int fd = platform::CreateLockedTemporary(target, temporary);
        if (fd < 0) _exit(2);
        if (write(names[1], temporary.data(), temporary.size()) < 0) _exit(3);
        close(names[1]);
        char c;
        while (read(wait[0], &c, 1) > 0) {
        }
        _exit(0);
    }
    close(names[1]);
    close(wait[0]);
    nameOut = names[0];
    goOn = wait[1];
    return child;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, std::size_t(n));
    close(fd);
    return text;
}

}  // namespace

// Only the temporaries of exactly this target go, and of those only the ones nobody holds:
// names of other targets, names of another shape, links, folders and a temporary whose
// writer is at work stay.
TEST_F(LockedTemporaries, OnlyTheStaleTemporariesOfTheTargetGo) {
    const std::string target = At("show.swf");
    Write("show.swf");
    for (const char* name : {"show.swf.partAbC123", "show.swf.part0zZ9yY"}) Write(name);  // stale
    const char* kept[] = {
        "show.swf.backup",        "show.swf.partial",     "show.swf.partAb_123", "show.swf.partAbC1234",
        "show.swf.part.partAbC1", "xshow.swf.partAbC123", "show.swf.partABC12",  "other.swf.partAbC123",
        "show.swf.XyZ123",        "show.swf.part-AbC123",
    };
    for (const char* name : kept) Write(name);
    fs::create_directories(dir_ / "show.swf.partFolder");
    fs::create_directories(dir_ / "elsewhere");
    Write("elsewhere/precious");
    fs::create_symlink(dir_ / "elsewhere" / "precious", dir_ / "show.swf.partLink01");
    Write("show.swf.partHeld01");
    const int writing = ::open(At("show.swf.partHeld01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(writing, LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(platform::RemoveStaleTemporaries(target), 2);
    std::set<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert(
        {"show.swf", "show.swf.partFolder", "elsewhere", "show.swf.partLink01", "show.swf.partHeld01"});
    EXPECT_EQ(Names(), expected);
    EXPECT_TRUE(fs::exists(dir_ / "elsewhere" / "precious"));
    ::close(writing);
    // Its writer gone, the held one goes at the next clean-up.
    EXPECT_EQ(platform::RemoveStaleTemporaries(target), 1);
    EXPECT_FALSE(fs::exists(dir_ / "show.swf.partHeld01"));
}

// A writer at work keeps its temporary through another writer's clean-up; one killed in the
// middle leaves it behind, and the next writer of that target takes it away.
TEST_F(LockedTemporaries, AKilledWritersTemporaryGoesWithTheNextWrite) {
    const std::string target = At("show.trv");
    int name = -1, goOn = -1;
    const pid_t working = WriterChild(target, name, goOn);
    ASSERT_GT(working, 0);
    const std::string busy = ReadAll(name);
    ASSERT_EQ(busy.rfind(target + ".part", 0), 0u) << busy;
    EXPECT_EQ(busy.size(), target.size() + 11);

    std::string mine;
    const int fd = platform::CreateLockedTemporary(target, mine);
    ASSERT_GE(fd, 0);
    EXPECT_NE(mine, busy);
    EXPECT_TRUE(fs::exists(busy));  // still being written

    ::kill(working, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(working, &status, 0), working);
    ::close(goOn);
    EXPECT_TRUE(fs::exists(busy));  // nobody removed it

    std::string next;
    const int second = platform::CreateLockedTemporary(target, next);
    ASSERT_GE(second, 0);
    EXPECT_FALSE(fs::exists(busy));
    EXPECT_TRUE(fs::exists(mine));  // this process still writes it
    EXPECT_TRUE(fs::exists(next));
    ::close(second);
    ::close(fd);
}
