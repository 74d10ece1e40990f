/*
 * Checks the lookup of colours by value, giving a palette index and a name, and the size and end
 * of the name table.
 */
#include <gtest/gtest.h>

#include "controls/pickers/NamedColours.h"

TEST(NamedColours, PaletteOrderAndNames) {
    struct Case {
        COLORREF colour;
        int index;
        const wchar_t* name;
    };
    // The high byte counts in the lookup: 0x000000 is Black at index 0, but 0x01000000 gives -1
    // and Custom.
    const Case cases[] = {
        {0x000000, 0, L"Black"},     {0x663300, 4, L"Dark Teal"},  {0x333333, 7, L"Gray-80%"},
        {0x000078, 8, L"Dark Red"},  {0x996666, 14, L"Blue-Gray"}, {0x0000FF, 16, L"Red"},
        {0xC0C0C0, 31, L"Grey-25%"}, {0xCC99FF, 32, L"Rose"},      {0xFFFFFF, 39, L"White"},
        {0x123456, -1, L"Custom"},   {0x01000000, -1, L"Custom"},  {kAutomaticColour, -1, L"Custom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(PaletteIndexOf(c.colour), c.index);
        EXPECT_EQ(ColourName(c.colour), c.name);
    }
    // The 40 palette colours and Custom, which comes last.
    EXPECT_EQ(NamedColourTable().size(), 41u);
    EXPECT_STREQ(NamedColourTable().back().name, L"Custom");
}
