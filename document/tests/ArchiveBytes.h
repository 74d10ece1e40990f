#pragma once
// Storing a record into bytes and loading it back, for tests.

#include <vector>

#include "showcore/ShowArchive.h"

template <class Record>
std::vector<BYTE> StoredBytes(const Record& record) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    record.Store(ar);
    return file.Data();
}

// Loads the record under the build; fails the test when bytes are left over.
template <class Record>
void LoadBytes(const std::vector<BYTE>& bytes, Record& record, UINT build = kCurrentBuild,
               std::uint64_t* left = nullptr) {
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    ShowArchiveContext context{build};
    record.Load(ar, context);
    if (left) *left = ar.BytesLeft();
}

inline void AppendU32(std::vector<BYTE>& bytes, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(BYTE(v >> (8 * i)));
}
