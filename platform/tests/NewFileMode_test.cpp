#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/NewFileMode.h"

// The mode follows the umask of the moment, which stays as it was.
TEST(NewFileMode, TheUmaskTakesItsBits) {
    struct Case {
        mode_t umask, requested, mode;
    };
    const Case cases[] = {
        {022, 0666, 0644}, {022, 0777, 0755}, {027, 0666, 0640}, {077, 0777, 0700}, {002, 0666, 0664},
    };
    const mode_t saved = ::umask(022);
    for (const Case& c : cases) {
        ::umask(c.umask);
        EXPECT_EQ(NewFileMode(c.requested), c.mode) << std::oct << c.umask;
        EXPECT_EQ(::umask(c.umask), c.umask);
    }
    ::umask(saved);
}
