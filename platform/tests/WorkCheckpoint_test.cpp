#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/WorkCheckpoint.h"

namespace {

struct Ended {
    platform::WorkEnd why;
};

void Throw(void*, platform::WorkEnd why) {
    throw Ended{why};
}

// Spins on this thread's processor until it has spent at least nanoseconds.
void Spin(std::int64_t nanoseconds) {
    const std::int64_t until = platform::ThreadProcessorNanoseconds() + nanoseconds;
    volatile std::uint64_t sink = 0;
    while (platform::ThreadProcessorNanoseconds() < until) sink = sink + 1;
}

}  // namespace

TEST(WorkCheckpoint, NothingEndsOutsideAScope) {
    std::atomic<bool> stop{true};
    platform::WorkWatch watch;
    watch.SetStopFlag(&stop);
    EXPECT_NO_THROW(platform::Checkpoint());
}

TEST(WorkCheckpoint, TheStopFlagEndsWorkAtTheNextCheckpoint) {
    std::atomic<bool> stop{false};
    platform::WorkWatch watch;
    watch.SetStopFlag(&stop);
    platform::CheckpointScope scope(watch, Throw, nullptr);
    EXPECT_NO_THROW(platform::Checkpoint(1));
    stop = true;
    try {
        platform::Checkpoint(1);  // however little work passed
        FAIL() << "not ended";
    } catch (const Ended& e) {
        EXPECT_EQ(e.why, platform::WorkEnd::Stopping);
    }
}

// The deadline is the thread's processor time: spent by this thread alone, read once enough
// work has passed.
TEST(WorkCheckpoint, ProcessorTimePastTheAllowanceEndsWork) {
    platform::WorkWatch watch;
    watch.Allow(20'000'000);
    platform::CheckpointScope scope(watch, Throw, nullptr);
    EXPECT_NO_THROW(platform::Checkpoint());
    Spin(30'000'000);
    EXPECT_NO_THROW(platform::Checkpoint(1)) << "the clock read before enough work passed";
    try {
        platform::Checkpoint();
        FAIL() << "not ended";
    } catch (const Ended& e) {
        EXPECT_EQ(e.why, platform::WorkEnd::OverTime);
    }
    watch.Unbound();
    EXPECT_NO_THROW(platform::Checkpoint());
}

// Another thread's work does not spend this thread's allowance, and a scope is the thread's
// own.
TEST(WorkCheckpoint, ScopesAndClocksAreTheThreadsOwn) {
    platform::WorkWatch watch;
    watch.Allow(200'000'000);
    platform::CheckpointScope scope(watch, Throw, nullptr);
    std::thread other([] {
        EXPECT_EQ(platform::CheckpointScope::Current(), nullptr);
        Spin(300'000'000);
    });
    other.join();
    EXPECT_NO_THROW(platform::Checkpoint());
}

TEST(WorkCheckpoint, TheInnermostScopeAnswers) {
    platform::WorkWatch quiet, stopping;
    std::atomic<bool> stop{true};
    stopping.SetStopFlag(&stop);
    platform::CheckpointScope outer(stopping, Throw, nullptr);
    {
        platform::CheckpointScope inner(quiet, Throw, nullptr);
        EXPECT_NO_THROW(platform::Checkpoint());
    }
    EXPECT_THROW(platform::Checkpoint(), Ended);
}

// Work done in pieces: what the thread does between them is kept off the allowance, and what
// the pieces spend adds up.
TEST(WorkCheckpoint, APausedWatchKeepsTheTimeBetweenPiecesOffTheAllowance) {
    platform::WorkWatch watch;
    watch.Allow(50'000'000);
    watch.Pause();
    Spin(100'000'000);
    EXPECT_FALSE(watch.OverTime()) << "nothing is over time while paused";
    watch.Resume();
    EXPECT_FALSE(watch.OverTime());
    Spin(30'000'000);
    watch.Pause();
    watch.Resume();
    EXPECT_FALSE(watch.OverTime());
    Spin(30'000'000);
    EXPECT_TRUE(watch.OverTime());
    // An allowance given while paused starts with the next piece.
    watch.Pause();
    watch.Allow(50'000'000);
    Spin(100'000'000);
    watch.Resume();
    EXPECT_FALSE(watch.OverTime());
}
