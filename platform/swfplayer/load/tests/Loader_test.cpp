/*
 * Runs the loader against a small folder made afresh for each test. Requests only queue; the
 * results, good or failed, come out of Tick in the order asked. The first test follows ids through
 * three ticks, the second sets each limit low enough for two tiny files to reach it.
 */
#include "platform/swfplayer/load/Loader.h"

#include <gtest/gtest.h>

#include <fstream>

namespace swfplayer::load {
namespace {

class LoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fixture's address and the test's name go into the folder's name, so tests running at
        // once do not share files.
        folder_ = std::filesystem::temp_directory_path() /
                  ("loader-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "a.txt") << "abc";
        std::ofstream(folder_ / "big.bin") << std::string(2000, 'x');
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(LoaderTest, CompletesAtTheEndOfTheTickThatAsked) {
    Loader loader(folder_);
    EXPECT_TRUE(loader.Tick().empty());
    const std::uint64_t a = loader.Request("a.txt");
    const std::uint64_t missing = loader.Request("none.txt");
    // Both files exist as far as a name goes, but this one climbs out of the folder, so it must
    // fail even though a.txt is a good name inside it.
    const std::uint64_t out = loader.Request("../a.txt");
    const std::uint64_t web = loader.Request("http://example.com/a.txt");
    const auto done = loader.Tick();
    const std::uint64_t later = loader.Request("a.txt");
    ASSERT_EQ(done.size(), 4u);
    EXPECT_EQ(done[0].id, a);
    EXPECT_TRUE(done[0].ok);
    EXPECT_EQ(std::string(done[0].bytes.begin(), done[0].bytes.end()), "abc");
    for (std::size_t i : {1, 2, 3}) {
        EXPECT_FALSE(done[i].ok);
        EXPECT_FALSE(done[i].why.empty());
    }
    EXPECT_EQ(done[1].id, missing);
    EXPECT_EQ(done[2].id, out);
    EXPECT_EQ(done[3].id, web);
    // Asked after the first tick along with the earlier plain request, this one is passed over by
    // the second tick and comes only with the third.
    const std::uint64_t movie = loader.Request("a.txt", true);
    const auto next = loader.Tick();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].id, later);
    const auto last = loader.Tick();  // the one asked to wait a tick
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].id, movie);
}

TEST_F(LoaderTest, BoundedInSizeInNumberAndInBytesATick) {
    Loader::Limits limits;
    limits.fileBytes = 1000;
    limits.outstanding = 3;
    // One byte is less than a.txt's three, yet that file must still be read: the allowance stops
    // the next read, not the one that crosses it.
    limits.bytesPerTick = 1;
    Loader loader(folder_, limits);
    const std::uint64_t big = loader.Request("big.bin");
    loader.Request("a.txt");
    loader.Request("a.txt");
    EXPECT_EQ(loader.Request("a.txt"), 0u);  // too many waiting
    auto done = loader.Tick();
    // The file past the size read nothing; the next file's bytes passed the tick's allowance.
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].id, big);
    EXPECT_FALSE(done[0].ok);
    EXPECT_TRUE(done[1].ok);
    EXPECT_EQ(loader.Outstanding(), 1u);
    // The request left over from the first tick is served now, as each tick begins with a fresh
    // allowance.
    EXPECT_EQ(loader.Tick().size(), 1u);
    loader.Cancel(loader.Request("a.txt"));
    EXPECT_EQ(loader.Outstanding(), 0u);
}

}  // namespace
}  // namespace swfplayer::load
