/*
 * Keeps the list of decoded pictures and a running count of their pixel bytes, and clears pictures
 * when that count passes the limit. The functions that read or change this state take the one lock
 * first, and EvictLocked relies on its caller holding it. The list holds plain pointers, so a
 * picture is added after it is decoded and has to be removed before it is cleared or deleted.
 */
#include "moviebuilder/render/BitmapCache.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include <unistd.h>

namespace {

struct Cache {
    std::mutex lock;
    BitmapCacheState state;
    Cache() { state.limit = DefaultBitmapCacheLimit(); }
};

// Never destroyed: pictures held in other statics leave the cache while the program exits.
Cache& TheCache() {
    static Cache* cache = new Cache;
    return *cache;
}

using Entries = std::vector<BitmapCacheState::Entry>;

Entries::iterator FindEntry(Entries& entries, const CachedPicture* picture) {
    return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.picture == picture; });
}

// The lock is held. An entry with no pixels cannot free anything; when no entry can be
// chosen the cache stays above its limit until pictures are removed.
void EvictLocked(BitmapCacheState& s) {
    while (s.usedBytes > s.limit && !s.entries.empty()) {
        auto chosen = s.entries.end();
        // The comparison below is strict, so among equal scores the oldest entry goes: scores 4,
        // -2, -2 choose the second entry.
        if (s.leastUsedMode != 0) {
            int bound = 10'000'000;
            for (auto it = s.entries.begin(); it != s.entries.end(); ++it) {
                if (!it->picture->IsEmpty() && it->score < bound) {
                    bound = it->score;
                    chosen = it;
                }
            }
        } else {
            for (auto it = s.entries.end(); it != s.entries.begin();) {
                --it;
                if (!it->picture->IsEmpty()) {
                    chosen = it;
                    break;
                }
            }
        }
        if (chosen == s.entries.end()) return;
        auto* picture = const_cast<CachedPicture*>(chosen->picture);
        // The bytes are counted before Clear takes away the pixels they are counted from. The min
        // keeps the unsigned total from wrapping below zero, which could happen after
        // BitmapCacheAdd has capped it.
        s.usedBytes -= std::min(s.usedBytes, BitmapCacheBytes(*picture));
        picture->Clear();
        s.entries.erase(chosen);
    }
}

}  // namespace

std::uint32_t BitmapCacheBytes(const WinBitmap& picture) {
    const std::uint64_t bytes = std::uint64_t(picture.ImageBytes());
    return std::uint32_t(std::min<std::uint64_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
}

std::uint32_t DefaultBitmapCacheLimit() {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a value it cannot tell; the limit is then 20 MiB.
    if (pages <= 0 || pageSize <= 0) return 20u * 1024 * 1024;
    const std::uint64_t half = std::uint64_t(pages) * std::uint64_t(pageSize) / 2;
    return std::uint32_t(std::min<std::uint64_t>(half, std::numeric_limits<std::uint32_t>::max()));
}

void SetBitmapCacheLimit(std::uint32_t bytes) {
    Cache& c = TheCache();
    std::lock_guard guard(c.lock);
    c.state.limit = bytes;
    EvictLocked(c.state);
}

void SetBitmapCacheLruMode(int mode) {
    Cache& c = TheCache();
    std::lock_guard guard(c.lock);
    c.state.leastUsedMode = mode;
}

void BitmapCacheAdd(CachedPicture& picture) {
    Cache& c = TheCache();
    std::lock_guard guard(c.lock);
    BitmapCacheState& s = c.state;
    if (FindEntry(s.entries, &picture) != s.entries.end()) return;
    ++s.decodes;
    const std::uint64_t used = std::uint64_t(s.usedBytes) + BitmapCacheBytes(picture);
    s.usedBytes = std::uint32_t(std::min<std::uint64_t>(used, std::numeric_limits<std::uint32_t>::max()));
    // Evicting before the new picture is listed keeps it from being chosen itself, as its caller
    // is about to use it. The total may therefore stay above the limit when nothing else can go.
    EvictLocked(s);
    s.entries.push_back({0, &picture});
}

void BitmapCacheRemove(CachedPicture& picture) {
    Cache& c = TheCache();
    std::lock_guard guard(c.lock);
    BitmapCacheState& s = c.state;
    // The bytes to take off come from the pixels, so a caller that clears a picture has to call
    // this first.
    if (picture.IsEmpty()) return;
    auto it = FindEntry(s.entries, &picture);
    if (it == s.entries.end()) return;
    s.usedBytes -= std::min(s.usedBytes, BitmapCacheBytes(picture));
    s.entries.erase(it);
}

void BitmapCacheTouch(const CachedPicture& picture) {
    Cache& c = TheCache();
    std::lock_guard guard(c.lock);
    ++c.state.accesses;
    // A picture touched once from 0 stands at 10, and falls to 9 when another one is touched.
    for (auto& e : c.state.entries) e.score += e.picture == &picture ? 10 : -1;
}

void BitmapCacheEvict() {
    Cache& c = TheCache();
    std::lock_guard guard(c.lock);
    EvictLocked(c.state);
}

BitmapCacheState GetBitmapCacheState() {
    Cache& c = TheCache();
    std::lock_guard guard(c.lock);
    // The copy's entries still point at the handles' pictures, so they are good only while those
    // live.
    return c.state;
}
