#pragma once
// What a web site's copy of the web player (WebPlayer.h) is known to hold. The player's
// folder beside the pages is shared by every show published into that folder and weighs tens
// of megabytes, so an FTP publish sends a file of it only when the server's copy differs.
//
// FTP tells a file's size (SIZE, or the listing) and the time the server last wrote it
// (MDTM, or the listing), never its content: the size alone misses a new version of a file of
// equal length, and the time is that of the upload, not of the content. So a publish that has
// sent the player leaves a record in the player's folder (kWebPlayerRecordName): for each file
// the SHA-256 of its bytes, its size and the time the server listed for it right after the
// upload. A file is taken as on the server when the record holds it with the installed file's
// digest and size, and the server still lists it with that size and time; anything else (no
// record, another version, a file written since by anyone) sends it again.
//
// The record's form: a comment line, then one line per file: 64 lowercase hex digits, the
// size in bytes, the server time (FILETIME, 100 ns since 1601), the file name (UTF-8), each
// separated by one space. A line that does not read so is left out, which only sends its
// file again.

#include <cstdint>
#include <string>
#include <vector>

#include "support/net/FTPConnection.h"

inline constexpr const wchar_t* kWebPlayerRecordName = L"uploaded-files.txt";
// Larger records are not read: a player has a handful of files.
inline constexpr std::uint64_t kWebPlayerRecordMaxBytes = 64 * 1024;

struct WebPlayerFile {
    std::wstring name;             // a plain file name of the player's folder
    std::uint64_t size = 0;        // bytes
    std::string sha256;            // 64 lowercase hex digits
    std::uint64_t serverTime = 0;  // FILETIME the server listed after the upload; 0 for a local file

    friend bool operator==(const WebPlayerFile&, const WebPlayerFile&) = default;
};

struct WebPlayerRecord {
    std::vector<WebPlayerFile> files;

    std::string Write() const;
    // Lenient: see above. At most kWebPlayerRecordMaxBytes of text are read.
    static WebPlayerRecord Read(const std::string& text);
};

// The installed file's name, size and digest. Throws verbose_exception naming the file when
// it cannot be read.
WebPlayerFile DescribeLocalFile(const std::wstring& path);

// True when the record and the server's listing of the player's folder show the local file
// (DescribeLocalFile) as the server holds it; see above.
bool IsOnServer(const WebPlayerFile& local, const WebPlayerRecord& record,
                const std::vector<FtpListEntry>& listing);

// The record after an upload: for each local file the server now lists with the local size,
// the file with the listed time; the entries of the old record for other files that the
// server still lists unchanged are kept.
WebPlayerRecord RecordAfterUpload(const std::vector<WebPlayerFile>& local, const WebPlayerRecord& old,
                                  const std::vector<FtpListEntry>& listing);
