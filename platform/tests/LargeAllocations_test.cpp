#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>

#include "platform/LargeAllocations.h"

#if defined(__GLIBC__)
#include <malloc.h>

// A block of 128 KB or more has pages of its own, also after a larger one was freed (which
// would have raised glibc's threshold past it): freeing it gives the memory back at once.
TEST(LargeAllocations, BlocksAfterALargerOneFreedGetPagesOfTheirOwn) {
    MapLargeAllocations();
    for (const std::size_t bytes : {std::size_t(8) << 20, std::size_t(256) << 10, std::size_t(128) << 10}) {
        const std::size_t mappedBefore = mallinfo2().hblkhd;
        void* block = std::malloc(bytes);
        ASSERT_NE(block, nullptr);
        EXPECT_GE(mallinfo2().hblkhd, mappedBefore + bytes) << bytes;
        std::free(block);
        EXPECT_EQ(mallinfo2().hblkhd, mappedBefore) << bytes;
    }
}
#endif
