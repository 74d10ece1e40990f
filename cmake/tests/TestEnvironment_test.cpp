// trevolt_add_tests hands every entry of ENVIRONMENT to the tests, beside the offscreen
// platform every test gets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "<unset>";
}

TEST(TestEnvironment, EveryEntryReachesTheTest) {
    EXPECT_EQ(Variable("QT_QPA_PLATFORM"), "offscreen");
    EXPECT_EQ(Variable("TREVOLT_FIRST"), "1");
    EXPECT_EQ(Variable("TREVOLT_SECOND"), "two words");
    EXPECT_EQ(Variable("TREVOLT_THIRD"), "a:b=c");
}

}  // namespace
