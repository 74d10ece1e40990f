#pragma once
// A search of one folder's entries by a Windows wildcard pattern ("folder\*.jpg").
// Patterns have the Windows meaning: '*' any run of characters, '?' one character, letters
// match either case, and a pattern ending in ".*" also matches names without a dot (so
// "*.*" matches every name). The entries "." and ".." are skipped. The folder is read once,
// when First runs; entries come sorted by name without regard to case.

#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "support/FileAttributes.h"

namespace win32 {

// What the search knows of one entry.
struct FindData {
    DWORD attributes = 0;    // FILE_ATTRIBUTE_* bits
    QWORD creationTime = 0;  // Windows file times: 100-ns ticks since 1601 UTC
    QWORD lastAccessTime = 0;
    QWORD lastWriteTime = 0;
    QWORD size = 0;  // bytes; 0 for folders
    std::wstring fileName;
};

class FindFile {
  public:
    FindFile() = default;
    FindFile(const FindFile&) = delete;
    FindFile& operator=(const FindFile&) = delete;

    // Starts a search (ending a running one); true when an entry was found. The first
    // Next after First yields that entry.
    bool First(const std::wstring& pattern);
    // Moves to the next entry; false at the end or when no search runs.
    bool Next();
    void Close();

    std::wstring GetFileName() const { return current().fileName; }
    const FindData& GetFindData() const { return current(); }
    bool IsFolder() const { return (current().attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // True for "." and ".."; never the case here, as the search skips them.
    bool IsDots() const { return current().fileName == L"." || current().fileName == L".."; }

  private:
    const FindData& current() const;

    bool pending_ = false;
    bool open_ = false;
    std::vector<FindData> entries_;
    std::size_t index_ = 0;
};

// True when name matches the wildcard pattern in the Windows meaning above.
bool MatchesWildcard(const std::wstring& pattern, const std::wstring& name);

}  // namespace win32
