#pragma once
// The fonts the shape chooser offers, by category: symbol fonts (those whose Unicode-subset
// bits leave out Basic Latin, as fonts with a symbol character map declare), text fonts (the
// font table's ANSI set) or both. Face names, sorted without regard to case, each once.

#include <string>
#include <vector>

enum ShapeFontCategory : int { kSymbolFonts = 0, kTextFonts = 1, kAllFonts = 2 };

std::vector<std::wstring> ShapeFontNames(int category);

// Adds the face at its sorted place unless the list has it.
void InsertShapeFontName(std::vector<std::wstring>& names, const std::wstring& face);
