#include "Libraries/mfcgdi/PixelMemory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "Libraries/mfcgdi/PixelMemoryBudget.h"

namespace {

constexpr std::size_t kAlignment = 64;                      // whole cache lines
constexpr std::size_t kLargeBlock = std::size_t(1) << 20;   // kept and reused from here up
constexpr std::size_t kHugePage = std::size_t(2) << 20;     // alignment of large blocks
constexpr std::size_t kKeptBlocks = 4;                      // freed blocks kept at most
constexpr std::size_t kKeptBytes = std::size_t(512) << 20;  // and their bytes at most

struct Kept {
    BYTE* memory;
    std::size_t bytes;
};

struct Cache {
    std::mutex mutex;
    std::vector<Kept> blocks;  // oldest first
    std::size_t bytes = 0;
    std::size_t extra = 0;  // blocks kept beyond kKeptBlocks while KeepPixelMemory lives
};

// Gives back the oldest blocks beyond the limits (mutex held).
void Trim(Cache& c) {
    while (c.blocks.size() > kKeptBlocks + c.extra || c.bytes > kKeptBytes) {
        std::free(c.blocks.front().memory);
        c.bytes -= c.blocks.front().bytes;
        c.blocks.erase(c.blocks.begin());
    }
}

Cache& TheCache() {
    static Cache* cache = new Cache;  // never destroyed: pictures may be freed at exit
    return *cache;
}

BYTE* Take(std::size_t bytes) {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    for (auto it = c.blocks.begin(); it != c.blocks.end(); ++it)
        if (it->bytes == bytes) {
            BYTE* memory = it->memory;
            c.bytes -= bytes;
            c.blocks.erase(it);
            return memory;
        }
    return nullptr;
}

// Gives back every kept block: the memory they hold may be what an allocation lacks.
void ReleaseKept() {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    for (const Kept& kept : c.blocks) std::free(kept.memory);
    c.blocks.clear();
    c.bytes = 0;
}

BYTE* AllocateLarge(std::size_t bytes) {
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    auto* memory = static_cast<BYTE*>(std::aligned_alloc(kHugePage, rounded));
    if (memory)
        // Far fewer page faults on first touch; only advice, so a refusal changes nothing.
        madvise(memory, rounded, MADV_HUGEPAGE);
    return memory;
}

// Keeps a large block for reuse when it may be kept, else gives it back.
void KeepOrFree(BYTE* memory, std::size_t bytes) noexcept {
    if (bytes <= kKeptBytes) {
        Cache& c = TheCache();
        std::lock_guard lock(c.mutex);
        try {
            c.blocks.reserve(kKeptBlocks + c.extra + 1);
        } catch (...) {
            std::free(memory);
            return;
        }
        c.blocks.push_back({memory, bytes});
        c.bytes += bytes;
        Trim(c);
        return;
    }
    std::free(memory);
}

}  // namespace

BYTE* AllocatePixelMemory(std::size_t bytes, bool clear) {
    if (bytes < kLargeBlock) {
        auto* memory = static_cast<BYTE*>(std::aligned_alloc(kAlignment, bytes));
        if (memory && clear) std::memset(memory, 0, bytes);
        return memory;
    }
    // A thread of a budget waits here for room.
    if (!pixelmemory::Reserve(bytes)) return nullptr;
    BYTE* memory = Take(bytes);
    if (!memory) memory = AllocateLarge(bytes);
    if (!memory) {
        ReleaseKept();
        memory = AllocateLarge(bytes);
    }
    pixelmemory::Allocated(memory, bytes);
    if (memory && clear) std::memset(memory, 0, bytes);
    return memory;
}

void FreePixelMemory(BYTE* memory, std::size_t bytes) noexcept {
    if (!memory) return;
    if (bytes < kLargeBlock)
        std::free(memory);
    else
        pixelmemory::Released(memory, bytes, KeepOrFree);
}

KeepPixelMemory::KeepPixelMemory(std::size_t blocks) : blocks_(blocks) {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    c.extra += blocks_;
}

KeepPixelMemory::~KeepPixelMemory() {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    c.extra -= blocks_;
    Trim(c);
}
