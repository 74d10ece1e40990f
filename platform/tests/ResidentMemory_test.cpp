#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/ResidentMemory.h"
#include "platform/WorkCheckpoint.h"

namespace {

constexpr std::size_t kMB = std::size_t(1) << 20;

struct PastTheBound {};

void Throw(void*) {
    throw PastTheBound{};
}

void Unused(void*, platform::WorkEnd) {}

// A block of bytes whose every page is written, so that it is resident. Past 32 MB glibc maps
// a block of its own and leaves its threshold for doing so as it was, for the tests after.
std::unique_ptr<char[]> Touched(std::size_t bytes) {
    auto block = std::make_unique<char[]>(bytes);
    std::memset(block.get(), 1, bytes);
    return block;
}

// Until the bound may read again.
void AfterTheReadingInterval() {
    const std::int64_t from = platform::SteadyNanoseconds();
    while (platform::SteadyNanoseconds() - from <= platform::MemoryBound::kReadingInterval) {
    }
}

}  // namespace

TEST(ResidentMemory, CountsThePagesWritten) {
    const std::size_t before = platform::ResidentBytes();
    ASSERT_GT(before, 0u);
    auto block = Touched(64 * kMB);
    EXPECT_GE(platform::ResidentBytes(), before + 60 * kMB);
}

// What the process held when the bound was set is not the work's; what it makes after is,
// seen at the first checkpoint that reads the clock once the interval has passed.
TEST(ResidentMemory, MemoryMadePastTheBoundEndsWorkAtACheckpoint) {
    auto before = Touched(48 * kMB);
    platform::MemoryBound bound;
    bound.Allow(64 * kMB, Throw, nullptr);
    platform::WorkWatch watch;
    watch.SetMemoryBound(&bound);
    const platform::CheckpointScope scope(watch, Unused, nullptr);
    EXPECT_NO_THROW(platform::Checkpoint());
    auto within = Touched(40 * kMB);
    AfterTheReadingInterval();
    EXPECT_NO_THROW(platform::Checkpoint());
    auto past = Touched(48 * kMB);
    AfterTheReadingInterval();
    EXPECT_NO_THROW(platform::Checkpoint(1)) << "read before the clock is";
    EXPECT_THROW(platform::Checkpoint(), PastTheBound);
    bound.Unbound();
    AfterTheReadingInterval();
    EXPECT_NO_THROW(platform::Checkpoint());
}

// Work done in pieces counts what the process grows by during them, not between them.
TEST(ResidentMemory, WhatIsMadeBetweenThePiecesOfTheWorkIsNotTheWorks) {
    platform::MemoryBound bound;
    bound.Allow(64 * kMB, Throw, nullptr);
    platform::WorkWatch watch;
    watch.SetMemoryBound(&bound);
    const platform::CheckpointScope scope(watch, Unused, nullptr);
    auto within = Touched(40 * kMB);
    bound.Pause();
    auto between = Touched(96 * kMB);
    bound.Resume();
    AfterTheReadingInterval();
    EXPECT_NO_THROW(platform::Checkpoint());
    EXPECT_GE(bound.Grown(), std::int64_t(36 * kMB));
    EXPECT_LT(bound.Grown(), std::int64_t(96 * kMB));
    auto past = Touched(40 * kMB);
    AfterTheReadingInterval();
    EXPECT_THROW(platform::Checkpoint(), PastTheBound);
}
