#pragma once
// The files a show carries inside itself, with ids that media paths of the form
// "*\Embedded\<id>\<name>" refer to. Entries live in memory with the document and in its
// show file; there is no copy on disk. Each entry is held by its own allocation, so the
// bytes an image stream or SWF reader points into stay put while the list grows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "showcore/ShowArchive.h"

struct EmbeddedFileEntry {
    std::wstring path;      // the path the file was embedded from
    std::int64_t time = 0;  // its last-write time, seconds since 1970; 0 when unknown
    DWORD size = 0;         // its size in bytes
    DWORD references = 0;   // counted since the last ResetReferences; 0 is not stored
    DWORD id = 0;
    std::vector<BYTE> bytes;  // the whole file

    friend bool operator==(const EmbeddedFileEntry&, const EmbeddedFileEntry&) = default;
};

class EmbeddedFileList {
  public:
    EmbeddedFileList() = default;
    EmbeddedFileList(EmbeddedFileList&&) noexcept = default;
    EmbeddedFileList& operator=(EmbeddedFileList&&) noexcept = default;

    // An embedded path whose id has an entry counts a reference on it. Otherwise the entry
    // with the same path, last-write time and size counts one, or the file is read into a
    // new entry with the next id. 0 when the file could not be read: the message is shown
    // in a message box and the list is unchanged but for the id taken.
    UINT Add(const std::wstring& path);
    // The bytes of the entry the embedded path names; a shared empty vector when none does.
    const std::vector<BYTE>& FindBytes(const std::wstring& path) const;
    const EmbeddedFileEntry* FindEntry(UINT id) const;

    void ResetReferences();
    int CountReferenced() const;
    // Drops the entries from position n on.
    void Truncate(std::size_t n);
    // Drops every entry; the next id stays.
    void Clear();
    void Swap(EmbeddedFileList& other) noexcept;

    std::size_t GetCount() const { return entries_.size(); }
    const EmbeddedFileEntry& GetEntry(std::size_t index) const { return *entries_[index]; }
    DWORD GetNextId() const { return nextId_; }
    // For tools that rebuild a list: appends an entry as it is (the next id is not changed).
    void AppendEntry(EmbeddedFileEntry entry);
    void SetNextId(DWORD id) { nextId_ = id; }

    // u16 0x8000, u32 next id, u32 count of referenced entries, then each of them: path,
    // time (u32 0x8000000A and i64 seconds), u32 size, u32 references, u32 id, bytes.
    void Store(CArchive& ar) const;
    // Either layout (a u16 without bit 15 is the low half of an older u32 next id). Counts
    // and lengths are checked against the rest of the file. On failure the list is left
    // as it was.
    void Load(CArchive& ar, ShowArchiveContext& context);

    // Entries in order and the next id.
    friend bool operator==(const EmbeddedFileList& a, const EmbeddedFileList& b);

  private:
    std::vector<std::unique_ptr<EmbeddedFileEntry>> entries_;
    DWORD nextId_ = 1;
};
