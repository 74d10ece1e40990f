#pragma once
// The recent-file list of the File menu: the last ten shows opened or saved, newest first,
// kept as "File1" to "File10" of "Recent File List" in the program's settings. Paths are
// file-system paths ('/' separators).

#include <string>
#include <vector>

#include <QString>

class CRecentFileList {
  public:
    static constexpr int kSize = 10;

    // The stored list; entries beyond a gap or past the tenth are not read.
    void ReadList();
    // Writes every entry; the values of entries that are gone are emptied.
    void WriteList() const;

    // The path becomes the first entry (moved up when it is listed already); the oldest
    // drops out of a full list.
    void Add(const std::string& path);
    // Removes entry index (from 0); nothing for an index out of range.
    void Remove(int index);

    const std::vector<std::string>& Entries() const { return entries_; }
    int Size() const { return int(entries_.size()); }

    // The menu text of entry index: its number (a mnemonic, "1&0" for the tenth) and the
    // path, with the home folder shortened to "~".
    static QString MenuText(int index, const std::string& path);

  private:
    std::vector<std::string> entries_;
};

inline constexpr const wchar_t* kRecentFileSection = L"Recent File List";
