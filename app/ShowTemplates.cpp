#include "app/ShowTemplates.h"

// The show document writes templates; until it is part of the program nothing is written.
bool WriteEmptyShowTemplate(const std::wstring&) {
    return false;
}
