// Threads sharing one pixel memory budget: they take turns with pictures that do not fit
// side by side, a picture larger than the budget still comes alone, and threads holding
// memory never wait on each other for ever.
#include <gtest/gtest.h>

#include <barrier>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Libraries/mfcgdi/PixelMemoryBudget.h"
#include "Libraries/mfcgdi/WinBitmap.h"

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

// 32-bit pictures of `mib` MiB.
void MakePicture(WinBitmap& picture, int mib) {
    picture.CreateUncleared(1024, 256 * mib, 32);
}

}  // namespace

TEST(PixelMemoryBudget, PicturesThatDoNotFitSideBySideTakeTurns) {
    PixelMemoryBudget budget(12 * kMiB);
    std::barrier start(4);
    std::vector<std::string> failures(4);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                const PixelMemoryBudget::Member member(budget);
                start.arrive_and_wait();
                try {
                    for (int round = 0; round < 3; ++round) {
                        WinBitmap picture;
                        MakePicture(picture, 8);
                        picture.Fill(0x123456);
                    }
                } catch (const std::exception& e) {
                    failures[std::size_t(t)] = e.what();
                }
            });
    }
    EXPECT_EQ(failures, std::vector<std::string>(4));
    EXPECT_EQ(budget.PeakHeld(), 8 * kMiB);
    EXPECT_EQ(budget.Held(), 0u);
}

TEST(PixelMemoryBudget, APictureLargerThanTheBudgetComesAlone) {
    PixelMemoryBudget budget(kMiB);
    const PixelMemoryBudget::Member member(budget);
    WinBitmap picture;
    MakePicture(picture, 16);
    EXPECT_EQ(budget.Held(), 16 * kMiB);
    // A thread outside the budget never waits for it.
    std::jthread([] {
        WinBitmap other;
        MakePicture(other, 16);
    }).join();
}

// Both hold half the budget and ask for as much again: the one that began first goes on,
// the other when it is done.
TEST(PixelMemoryBudget, MembersHoldingMemoryNeverWaitOnEachOtherForEver) {
    PixelMemoryBudget budget(12 * kMiB);
    std::barrier holding(2);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 2; ++t)
            threads.emplace_back([&] {
                const PixelMemoryBudget::Member member(budget);
                WinBitmap first, second;
                MakePicture(first, 6);
                holding.arrive_and_wait();
                MakePicture(second, 6);
            });
    }
    EXPECT_EQ(budget.Held(), 0u);
    EXPECT_LE(budget.PeakHeld(), 18 * kMiB);
}

TEST(PixelMemoryBudget, AWaitingMemberIsRefusedOnceWaitingIsOver) {
    PixelMemoryBudget budget(8 * kMiB);
    const PixelMemoryBudget::Member member(budget);
    WinBitmap held;
    MakePicture(held, 8);
    std::string refused;
    std::jthread waiting([&] {
        const PixelMemoryBudget::Member other(budget);
        WinBitmap picture;
        try {
            MakePicture(picture, 8);
        } catch (const std::exception& e) {
            refused = e.what();
        }
    });
    budget.RefuseWaiting();
    waiting.join();
    EXPECT_EQ(refused, "out of memory");
    EXPECT_EQ(budget.Held(), 8 * kMiB);
}

namespace {
PixelMemoryBudget* budgetSeen = nullptr;
std::size_t heldWhileFreed = 0;
}  // namespace

// The room a block takes opens only once the block is gone: a member woken by it must not
// find it still taking address space (under a limit on it, its own block would not come).
TEST(PixelMemoryBudget, RoomOpensOnlyOnceTheBlockIsGone) {
    PixelMemoryBudget budget(8 * kMiB);
    const PixelMemoryBudget::Member member(budget);
    ASSERT_TRUE(pixelmemory::Reserve(8 * kMiB));
    auto* block = static_cast<BYTE*>(std::malloc(8 * kMiB));
    pixelmemory::Allocated(block, 8 * kMiB);
    budgetSeen = &budget;
    pixelmemory::Released(block, 8 * kMiB, [](BYTE* memory, std::size_t) noexcept {
        heldWhileFreed = budgetSeen->Held();
        std::free(memory);
    });
    EXPECT_EQ(heldWhileFreed, 8 * kMiB);
    EXPECT_EQ(budget.Held(), 0u);
}
