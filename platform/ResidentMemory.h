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

// A bound on what the process's resident memory grows by while a work runs, looked at by the
// work of a WorkWatch that holds it (WorkWatch::SetMemoryBound) at its checkpoints, at most
// once every kReadingInterval of steady time: reading takes a couple of microseconds, while
// memory grows by a few megabytes a millisecond at most. Work done in pieces (a movie's ticks
// and frames) counts only what the process grew by during its pieces: what others make
// between them (a host's own documents and pictures) is not the work's.
class MemoryBound {
  public:
    // Ends the work past the bound; must throw.
    using End = void (*)(void* context);
    static constexpr std::int64_t kReadingInterval = 1'000'000;  // nanoseconds

    // From now on (counting as if Resume was called) the process may grow by bytes; past
    // them end is called.
    void Allow(std::size_t bytes, End end, void* context);
    void Unbound() { allowed_ = SIZE_MAX; }
    bool Bounded() const { return allowed_ != SIZE_MAX; }

    // Between the pieces of the work: what the process grows by meanwhile does not count
    // (nothing is past the bound while paused).
    void Pause();
    void Resume();

    // Between rows of the work: once the interval has passed since the last reading, reads
    // what the process holds and ends the work through end when it has grown past the bound.
    void Check() const;
    // Before bytes more are taken at once (a block that grows by doubling): when the process
    // would grow past the bound with them, the work ends now, whenever it last read.
    void CheckRoomFor(std::size_t bytes) const;
    // Bytes the process grew by during the work so far (while not paused: up to the last
    // Resume); negative when it gave back more than it took.
    std::int64_t Grown() const { return grown_; }

  private:
    // Whether the process holding resident bytes now would be past the bound with more.
    bool Past(std::size_t resident, std::size_t more) const;

    std::size_t allowed_ = SIZE_MAX;
    End end_ = nullptr;
    void* context_ = nullptr;
    bool counting_ = false;
    std::int64_t grown_ = 0;                // over the pieces before the one running
    std::size_t from_ = 0;                  // resident bytes as the running piece began
    mutable std::int64_t nextReading_ = 0;  // steady nanoseconds
};

// The bound of the work open on this thread (CheckpointScope), if any: its CheckRoomFor.
void CheckMemoryFor(std::size_t bytes);

}  // namespace platform
