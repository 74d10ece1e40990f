/*
 * Lets a test treat a record as the bytes it stores. StoredBytes writes at the current build,
 * while LoadFromBytes reads at a chosen one, so bytes made with PutU32 and PutWide can stand for
 * older layouts. RoundTrip joins the two and throws if loading leaves bytes over.
 */
#pragma once
// Storing a record into memory and loading it back, for the record tests.

#include <vector>

#include "showcore/ShowArchive.h"

template <class Record>
std::vector<BYTE> StoredBytes(const Record& record) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    ar.SetObjectSchema(kCurrentBuild);
    record.Store(ar);
    return file.Detach();
}

template <class Record>
void LoadFromBytes(const std::vector<BYTE>& bytes, Record& record, UINT build = kCurrentBuild,
                   std::size_t* consumed = nullptr) {
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    // The archive and the context both carry the build, and they must agree.
    ar.SetObjectSchema(build);
    ShowArchiveContext context{build};
    record.Load(ar, context);
    if (consumed) *consumed = std::size_t(file.GetPosition());
}

// Stores, loads into a fresh record, and stores again.
template <class Record>
Record RoundTrip(const Record& record, std::vector<BYTE>* first = nullptr,
                 std::vector<BYTE>* second = nullptr) {
    std::vector<BYTE> bytes = StoredBytes(record);
    Record loaded;
    std::size_t consumed = 0;
    LoadFromBytes(bytes, loaded, kCurrentBuild, &consumed);
    if (consumed != bytes.size()) throw std::runtime_error("bytes left after loading");
    if (first) *first = bytes;
    if (second) *second = StoredBytes(loaded);
    return loaded;
}

// Little-endian helpers for hand-made fixtures.
inline void PutU32(std::vector<BYTE>& out, DWORD v) {
    // Lowest byte first: 700, or 0x2BC, becomes BC 02 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(BYTE(v >> (8 * i)));
}
inline void PutWide(std::vector<BYTE>& out, const std::wstring& s) {
    // The MFC mark of a wide string, then a one-byte length. Keep the text under 255 characters,
    // since a length byte of 0xFF announces a longer length field.
    out.insert(out.end(), {0xFF, 0xFE, 0xFF, BYTE(s.size())});
    for (wchar_t c : s) out.insert(out.end(), {BYTE(c), BYTE(c >> 8)});
}
