#include "platform/LargeAllocations.h"

#include <cstdlib>  // defines __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void MapLargeAllocations() {
#if defined(__GLIBC__)
    // Setting it also turns the raising off.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
