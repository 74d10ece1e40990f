/*
 * Checks how a compile date packs into a build number, and that the program's number is
 * kCurrentBuild.
 */
#include "app/BuildNumber.h"

#include <gtest/gtest.h>

#include "showcore/ShowArchive.h"

namespace {

TEST(BuildNumber, PackedFromTheCompileDate) {
    // Sep 21 2010 packs as (10 << 9) | (8 << 5) | 20 = 5396: month and day count from zero.
    struct {
        const char* date;
        DWORD build;
    } cases[] = {
        {"Sep 21 2010", 5396},
        {"Jan  1 2000", 0},  // the compiler pads single-digit days
        {"Dec 31 2026", (26u << 9) | (11u << 5) | 30u},
        {"Foo 21 2010", (10u << 9) | (12u << 5) | 20u},  // no month found: 12
    };
    for (const auto& c : cases) EXPECT_EQ(BuildNumberFromDate(c.date), c.build) << c.date;
}

TEST(BuildNumber, TheProgramIsTheBuildOfTheLayoutItWrites) {
    EXPECT_EQ(GetProgramBuild(), kCurrentBuild);
}

}  // namespace
