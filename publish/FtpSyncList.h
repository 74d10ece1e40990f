#pragma once
// The synchronisation list of an FTP publish: for every file of the last publish its path
// on the server and the times of the local and the remote file, kept on the server beside
// the page (".syc") so that the next publish sends only what changed and removes what the
// show no longer needs.
//
// Stored form (little-endian): u32 version (written 1, ignored when read), u32 count, then
// per entry a string (the class library's wide string form), u64 local time, the remote
// path, u64 remote time. The first string held the author's local path in earlier files;
// it is written empty, since the list lies in the public web folder and the comparison
// needs only the times.

#include <cstdint>
#include <string>
#include <vector>

#include "support/net/FTPConnection.h"

// The most of a list the server is taken at: room for tens of thousands of files.
inline constexpr std::uint64_t kFtpSyncListMaxBytes = 16 << 20;

struct FtpSyncEntry {
    std::wstring localPath;        // in memory only
    std::uint64_t localTime = 0;   // FILETIME of the local file, 0 when not read
    std::wstring remotePath;       // relative to the connection's start folder, '/' separated
    std::uint64_t remoteTime = 0;  // FILETIME the server lists, 0 when not found

    friend bool operator==(const FtpSyncEntry&, const FtpSyncEntry&) = default;
};

class FtpSyncList {
  public:
    std::vector<FtpSyncEntry> entries;

    // Failures are rethrown as mfc_exception naming the function.
    void Save(const std::wstring& path) const;
    // A count the file cannot hold is refused before any entry is read.
    void Load(const std::wstring& path);

    // One entry per job, times 0.
    static FtpSyncList FromJobs(const std::vector<FtpTransferJob>& jobs);
    // Remote times from the listings of the entries' folders, local times from the files.
    // Listing errors pass on.
    void UpdateTimes(FTPConnection& connection);
    void Append(const FtpSyncList& other);
    std::vector<std::wstring> GetRemotePaths() const;
    std::vector<FtpTransferJob> MakeTransferJobs() const;

    // Entries matched by remote path (exact): new ones without a match, unchanged ones whose
    // two times equal the match's, changed ones otherwise; old entries without a match are
    // obsolete.
    static void Compare(const FtpSyncList& current, const FtpSyncList& old, FtpSyncList& unchanged,
                        FtpSyncList& changed, FtpSyncList& added, FtpSyncList& obsolete);
};

// The remote path without its "." components ("./a.jpg" is "a.jpg"), or empty when it is
// not a relative path of plain names separated by '/': none of them empty or "..", no
// backslash or control character, a name after the last '/'.
std::wstring PlainRemotePath(const std::wstring& remotePath);

// True for a remote path whose PlainRemotePath names a file inside the folder (a folder
// text ending with '/', or empty for the start folder). Paths read back from a server are
// deleted only when this holds, by their plain path.
bool IsRemotePathInside(const std::wstring& remotePath, const std::wstring& folder);
