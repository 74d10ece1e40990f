#include <gtest/gtest.h>

#include "tools/asc/Compiler.h"

namespace asc {
namespace {

TEST(Compiler, Builds) {
    EXPECT_FALSE(CompileActions("trace(1);", Options{}).empty());
}

}  // namespace
}  // namespace asc
