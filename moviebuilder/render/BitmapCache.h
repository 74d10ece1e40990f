#pragma once
// The process-wide cache of decoded slide pictures. Pictures belong to the slides' handles
// (CachedPicture); the cache only counts their bytes and chooses which to clear when the
// bytes exceed its limit: the least-used one, or the newest one while a movie is built
// (every slide is then rendered once, in order). A cleared picture is decoded again on its
// next request. Calls are serialised by one lock; a picture handed out must not be held
// across another thread's cache calls (see CachedPicture).

#include <cstdint>
#include <vector>

#include "Libraries/mfcgdi/WinBitmap.h"

// A decoded picture and the number of handles sharing it. Empty when not decoded yet or
// cleared by the cache.
struct CachedPicture : WinBitmap {
    int references = 1;
};

struct BitmapCacheState {
    std::uint32_t usedBytes = 0;
    std::uint32_t limit = 0;
    int leastUsedMode = 1;
    int accesses = 0;
    int decodes = 0;
    struct Entry {
        int score;
        const CachedPicture* picture;
    };
    std::vector<Entry> entries;  // oldest first
};

// Pixel bytes the cache counts for a picture.
std::uint32_t BitmapCacheBytes(const WinBitmap& picture);

// Half the available physical memory, capped to what 32 bits hold.
std::uint32_t DefaultBitmapCacheLimit();
void SetBitmapCacheLimit(std::uint32_t bytes);
// 1 evicts the least-used picture, 0 the newest.
void SetBitmapCacheLruMode(int mode);
void BitmapCacheAdd(CachedPicture& picture);
void BitmapCacheRemove(CachedPicture& picture);
void BitmapCacheTouch(const CachedPicture& picture);
void BitmapCacheEvict();
BitmapCacheState GetBitmapCacheState();

// Sets the newest-first mode for a movie build and restores the least-used mode when it
// ends, whichever way it ends.
class BitmapCacheBuildMode {
  public:
    BitmapCacheBuildMode() { SetBitmapCacheLruMode(0); }
    ~BitmapCacheBuildMode() { SetBitmapCacheLruMode(1); }
    BitmapCacheBuildMode(const BitmapCacheBuildMode&) = delete;
    BitmapCacheBuildMode& operator=(const BitmapCacheBuildMode&) = delete;
};
