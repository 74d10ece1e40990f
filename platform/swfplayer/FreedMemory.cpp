#include "platform/swfplayer/FreedMemory.h"

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace swfplayer {

void KeepFreedMemoryForReuse() {
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        // Setting either turns off glibc's own adjustment of both, so both are set.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
    });
#endif
}

}  // namespace swfplayer
