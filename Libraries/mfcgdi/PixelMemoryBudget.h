#pragma once
// One limit on the pixel memory that threads working side by side hold at once. The
// workers of a build share one, so that pictures that fit in memory one at a time never
// fail because several were decoded together.
//
// A thread takes part while a PixelMemoryBudget::Member lives on it. Each large block (1 MiB
// and up) it then asks AllocatePixelMemory for waits until it fits within the limit beside
// what all members hold. The member that began holding memory first never waits, nor does
// one while no other holds any: a picture larger than the whole budget still decodes,
// alone, and members never wait on each other for ever. Blocks a member still holds when it
// ends stop counting.

#include <cstddef>
#include <memory>

#include "platform/wintypes.h"

class PixelMemoryBudget {
  public:
    // limit: bytes of pixel memory the members may hold together.
    explicit PixelMemoryBudget(std::size_t limit);
    // Members must have ended.
    ~PixelMemoryBudget();
    PixelMemoryBudget(const PixelMemoryBudget&) = delete;
    PixelMemoryBudget& operator=(const PixelMemoryBudget&) = delete;

    std::size_t Limit() const;
    // Bytes the members hold now, and the most they held together so far.
    std::size_t Held() const;
    std::size_t PeakHeld() const;
    // From now on a member's block that would have to wait is refused at once (the
    // allocation fails): for workers being stopped.
    void RefuseWaiting();

    // The calling thread's part in the budget while the object lives (one at a time per
    // thread).
    class Member {
      public:
        explicit Member(PixelMemoryBudget& budget);
        ~Member();
        Member(const Member&) = delete;
        Member& operator=(const Member&) = delete;

      private:
        std::shared_ptr<struct PixelMemoryBudgetState> state_;
        std::size_t id_;
    };

    // Half the memory this process may still take: the least of what the system has
    // available, what the address-space and data limits leave and what the control group's
    // limits leave.
    static std::size_t DefaultLimit();

  private:
    std::shared_ptr<struct PixelMemoryBudgetState> state_;
};

namespace pixelmemory {
// For AllocatePixelMemory and FreePixelMemory: a large block the calling thread is about to
// allocate, waited for when the thread is a member (false: refused); a block allocated
// (memory non-null) or not (null) after Reserve; a block given back, which dispose frees (or
// keeps) before its budget has room again: a member waiting for that room must not find the
// block still taking address space.
bool Reserve(std::size_t bytes);
void Allocated(BYTE* memory, std::size_t bytes);
void Released(BYTE* memory, std::size_t bytes,
              void (*dispose)(BYTE* memory, std::size_t bytes) noexcept) noexcept;
}  // namespace pixelmemory
