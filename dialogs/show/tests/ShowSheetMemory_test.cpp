/*
 * Checks that the sheet memory starts zeroed and is shared between calls.
 */
#include "dialogs/show/ShowSheetMemory.h"

#include <gtest/gtest.h>

TEST(ShowSheetMemory, StartsAtZeroAndIsOneRecord) {
    auto& memory = showsheet::SheetMemory();
    EXPECT_EQ(memory.lastPage, 0);
    EXPECT_EQ(memory.examplePicture, 0);
    EXPECT_EQ(memory.lengthUnit, 0);
    memory.lengthUnit = 2;
    EXPECT_EQ(showsheet::SheetMemory().lengthUnit, 2);
    // The record outlives this test, so it is zeroed again for later ones.
    memory = {};
}
