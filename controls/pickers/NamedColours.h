#pragma once
// The colour picker's named colours: the 40 of its palette (8 columns by 5 rows, row by
// row) and "Custom", the name of every other colour.

#include <array>
#include <string>

#include "platform/Win32Types.h"

// 0xFF000000: no colour (the picker's automatic cell).
inline constexpr COLORREF kAutomaticColour = 0xFF000000;

struct NamedColour {
    COLORREF colour;  // 0x00BBGGRR
    const wchar_t* name;
};

inline constexpr int kPaletteColumns = 8;
inline constexpr int kPaletteRows = 5;
inline constexpr int kPaletteColours = kPaletteColumns * kPaletteRows;

// 41 entries: the palette in order, then "Custom" (whose colour is never looked up).
const std::array<NamedColour, kPaletteColours + 1>& NamedColourTable();

// The palette index of the colour, compared whole; -1 when it is not in the palette.
int PaletteIndexOf(COLORREF colour);
// The colour's name in the table; "Custom" for any other colour.
std::wstring ColourName(COLORREF colour);
