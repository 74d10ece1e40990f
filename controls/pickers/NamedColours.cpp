/*
 * Keeps one constant table of colours and names and searches it by colour. The first 40 entries
 * follow the palette's grid, so an entry's index is also its place in that grid, while the last
 * entry only supplies the name for a failed search. ColourName builds on PaletteIndexOf, and both
 * read the table through NamedColourTable.
 */
#include "controls/pickers/NamedColours.h"

const std::array<NamedColour, kPaletteColours + 1>& NamedColourTable() {
    static constexpr std::array<NamedColour, kPaletteColours + 1> kTable = {{
        {0x000000, L"Black"},
        {0x003399, L"Brown"},
        {0x003333, L"Olive Green"},
        {0x003300, L"Dark Green"},
        {0x663300, L"Dark Teal"},
        {0x800000, L"Dark Blue"},
        {0x993333, L"Indigo"},
        {0x333333, L"Gray-80%"},

        {0x000078, L"Dark Red"},
        {0x0066FF, L"Orange"},
        {0x008080, L"Dark Yellow"},
        {0x008000, L"Green"},
        {0x808000, L"Teal"},
        {0xFF0000, L"Blue"},
        {0x996666, L"Blue-Gray"},
        {0x808080, L"Grey-50%"},

        {0x0000FF, L"Red"},
        {0x0099FF, L"Light Orange"},
        {0x00CC99, L"Lime"},
        {0x669933, L"Sea Green"},
        {0xCCCC33, L"Aqua"},
        {0xFF6633, L"Light Blue"},
        {0x800080, L"Violet"},
        {0x969696, L"Grey-40%"},

        {0xFF00FF, L"Pink"},
        {0x00CCFF, L"Gold"},
        {0x00FFFF, L"Yellow"},
        {0x00FF00, L"Bright Green"},
        {0xFFFF00, L"Turquoise"},
        {0xFFCC00, L"Sky Blue"},
        {0x663399, L"Plum"},
        {0xC0C0C0, L"Grey-25%"},

        {0xCC99FF, L"Rose"},
        {0x99CCFF, L"Tan"},
        {0x99FFFF, L"Light Yellow"},
        {0xCCFFCC, L"Light Green"},
        {0xFFFFCC, L"Light Turquoise"},
        {0xFFCC99, L"Pale Blue"},
        {0xFF99CC, L"Lavender"},
        {0xFFFFFF, L"White"},

        {kAutomaticColour, L"Custom"},
    }};
    return kTable;
}

// The loop stops before the last entry, so kAutomaticColour gives -1 although the table holds it.
// 0x0000FF gives 16, which is row 2, column 0 of the grid, counted from 0.
int PaletteIndexOf(COLORREF colour) {
    const auto& table = NamedColourTable();
    for (int i = 0; i < kPaletteColours; ++i)
        if (table[std::size_t(i)].colour == colour) return i;
    return -1;
}

std::wstring ColourName(COLORREF colour) {
    const int index = PaletteIndexOf(colour);
    // A failed search (-1) is turned into index 40, the entry after the palette.
    return NamedColourTable()[std::size_t(index < 0 ? kPaletteColours : index)].name;
}
