#pragma once
// A user text variable of the show: a name used in "^(name)" tokens and its value. The
// show keeps one list; a slide keeps its own values of the slide-specific ones.

#include <string>
#include <vector>

#include "showcore/ShowArchive.h"

struct UserVariable {
    std::wstring name;
    std::wstring value;
    // In the show's list: a slide's own value replaces this one when the slide has one.
    bool slideSpecific = false;

    friend bool operator==(const UserVariable&, const UserVariable&) = default;
};

using UserVariableList = std::vector<UserVariable>;

// u32 count, then per variable name, value (Unicode strings) and the flag as one byte.
void StoreUserVariables(CArchive& ar, const UserVariableList& list);
// A count the rest of the file cannot hold raises CArchiveException(badClass); any
// non-zero flag byte is true. On failure the list holds what was read so far.
void LoadUserVariables(CArchive& ar, UserVariableList& list);
