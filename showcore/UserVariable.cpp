/*
 * Writes and reads a list of user variables as a count followed by the records, with the same
 * field order on both sides and the count checked before the list is sized by it.
 */
#include "showcore/UserVariable.h"

#include "support/StringArchive.h"

void StoreUserVariables(CArchive& ar, const UserVariableList& list) {
    ar << DWORD(list.size());
    for (const UserVariable& v : list) {
        ar << v.name << v.value;
        WriteArchiveBool(ar, v.slideSpecific);
    }
}

void LoadUserVariables(CArchive& ar, UserVariableList& list) {
    // Two empty strings (one length byte each) and the flag byte.
    const std::uint32_t count = ReadArchiveCount(ar, 3);
    list.assign(count, UserVariable());
    for (UserVariable& v : list) {
        ar >> v.name >> v.value;
        BYTE flag = 0;
        ar >> flag;
        v.slideSpecific = flag != 0;
    }
}
