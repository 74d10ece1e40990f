#pragma once
// The memory a process holds, as its resident pages, and a bound on it that long work looks
// at between its pieces: a backstop behind the budgets work charges its own memory to, so
// that a way of making memory that no charge covers still ends near them.
//
// Resident pages, not the allocator's count: glibc's mallinfo2() walks every free block of
// every heap (tens of milliseconds once a heap is cut up), while the kernel's count of a
// process's pages takes a couple of microseconds to read. They count the memory itself,
// whoever made it (the allocator's blocks, pages of its own mapped for large ones, what a
// library maps); memory freed but kept by the allocator for its next blocks counts as held.

#include <cstddef>
#include <cstdint>

namespace platform {

// The bytes of the process's resident pages (/proc/self/statm); 0 when they cannot be read.
std::size_t ResidentBytes();

// A bound on the resident bytes of the process, looked at by the work of a WorkWatch that
// holds it (WorkWatch::SetMemoryBound) at its checkpoints, at most once every
// kReadingInterval of steady time: reading takes a couple of microseconds, while memory grows
// by a few megabytes a millisecond at most.
class MemoryBound {
  public:
    // Ends the work past the bound; must throw.
    using End = void (*)(void* context);
    static constexpr std::int64_t kReadingInterval = 1'000'000;  // nanoseconds

    // From now on the process may hold bytes more than it holds now (what it holds counted
    // from here: what it held before the work began is not the work's); past them end is called.
    void Allow(std::size_t bytes, End end, void* context);
    void Unbound() { limit_ = SIZE_MAX; }
    bool Bounded() const { return limit_ != SIZE_MAX; }
    // Resident bytes past which the work ends.
    std::size_t Limit() const { return limit_; }

    // Between pieces of the work: once the interval has passed since the last reading, reads
    // what the process holds and ends the work through end when it is past the bound.
    void Check() const;
    // Before bytes more are taken at once (a block that grows by doubling): when the process
    // would hold more than the bound with them, the work ends now, whenever it last read.
    void CheckRoomFor(std::size_t bytes) const;

  private:
    std::size_t limit_ = SIZE_MAX;
    End end_ = nullptr;
    void* context_ = nullptr;
    mutable std::int64_t nextReading_ = 0;  // steady nanoseconds
};

// The bound of the work open on this thread (CheckpointScope), if any: its CheckRoomFor.
void CheckMemoryFor(std::size_t bytes);

}  // namespace platform
