#pragma once
// The program's picture filter for file dialogs: "All Picture Files" with every extension
// the picture readers take, as the program's filter pairs (see FileFilters.h).

#include <string>

std::wstring PictureFilterPairs();
