/*
 * Decides which of the web player's files an FTP publish can leave out, by comparing the installed
 * files with a text record and the server's listing. DescribeLocalFile measures an installed file,
 * Read parses the record, and IsOnServer needs both to agree with the listing. After the transfer
 * RecordAfterUpload builds the next record from a fresh listing, and Write turns it into text that
 * Read takes back. Doubt of any kind drops an entry, which costs an extra upload but never leaves
 * an old file in place unnoticed.
 */
#include "publish/WebPlayerRecord.h"

#include <QCryptographicHash>
#include <algorithm>
#include <charconv>

#include "platform/ReadableFile.h"
#include "support/Exceptions.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

constexpr std::size_t kDigestLength = 64;

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// High 1 and low 5 give 4294967301.
std::uint64_t ToU64(const FILETIME& time) {
    return (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Capitals are refused because digests are compared as text with the lowercase hex
// DescribeLocalFile makes.
bool IsDigest(std::string_view text) {
    return text.size() == kDigestLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Keeps a name from the record inside the player's folder. The control character test also drops a
// line that ends in CR LF, as its CR would be part of the name.
bool IsPlainName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    return std::none_of(name.begin(), name.end(),
                        [](wchar_t c) { return c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F; });
}

// The whole text must be digits: "12x" stops early, and a number too large for 64 bits sets the
// error.
bool ReadNumber(std::string_view text, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "digest size time name"; false for anything else.
bool ReadLine(std::string_view line, WebPlayerFile& file) {
    // Three cuts at the first space leave the rest of the line as the name, so a name may hold
    // spaces: "<digest> 120 5 my file.js" gives size 120, time 5 and "my file.js".
    std::string_view fields[3];
    for (std::string_view& field : fields) {
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) return false;
        field = line.substr(0, space);
        line.remove_prefix(space + 1);
    }
    if (!IsDigest(fields[0]) || !ReadNumber(fields[1], file.size) || !ReadNumber(fields[2], file.serverTime))
        return false;
    file.sha256 = std::string(fields[0]);
    file.name = Utf8ToWide(std::string(line));
    // Converting back must give the same bytes, or the line was not proper UTF-8 and the name
    // would stand for another file.
    return IsPlainName(file.name) && WideToUtf8(file.name) == line;
}

// The pointer goes into the caller's listing and is valid only while that is unchanged. Names are
// compared with case.
const FtpListEntry* Listed(const std::vector<FtpListEntry>& listing, const std::wstring& name) {
    for (const FtpListEntry& entry : listing)
        if (!entry.folder && entry.name == name) return &entry;
    return nullptr;
}

}  // namespace

std::string WebPlayerRecord::Write() const {
    // Read needs no special case for this line: its first field "#" is no digest.
    std::string text = "# The web player's files as uploaded: SHA-256, bytes, server time, name\n";
    for (const WebPlayerFile& file : files)
        text += file.sha256 + " " + std::to_string(file.size) + " " + std::to_string(file.serverTime) + " " +
                WideToUtf8(file.name) + "\n";
    return text;
}

WebPlayerRecord WebPlayerRecord::Read(const std::string& whole) {
    WebPlayerRecord record;
    const std::string_view text(whole.data(), std::min<std::size_t>(whole.size(), kWebPlayerRecordMaxBytes));
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without its line end may have been cut: it is not read.
        if (end == std::string_view::npos) break;
        // A fresh file for each line, since ReadLine may have filled some fields before it fails.
        WebPlayerFile file;
        if (ReadLine(text.substr(start, end - start), file)) record.files.push_back(std::move(file));
        start = end + 1;
    }
    return record;
}

WebPlayerFile DescribeLocalFile(const std::wstring& path) {
    auto fail = [&](int error) {
        return verbose_exception(DisplayPath(path) + L": " + Utf8ToWide(platform::OpenErrorText(error)),
                                 VEX_WHERE("DescribeLocalFile"));
    };
    platform::ReadableFile file;
    if (const int error = file.Open(NativePath(path))) throw fail(error);
    WebPlayerFile described;
    // Either separator ends the folder part; a path without one is the name itself.
    const std::size_t separator = path.find_last_of(L"/\\");
    described.name = separator == std::wstring::npos ? path : path.substr(separator + 1);
    described.size = file.Size();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<char> block(1 << 16);
    // Hashes in blocks of 64 KB to keep memory small: 150000 bytes are read as 65536, 65536 and
    // 18928. An empty file skips the loop and gets the digest of no bytes.
    for (std::uint64_t left = described.size; left > 0;) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(left, block.size()));
        if (const int error = file.ReadExactly(block.data(), n)) throw fail(error);
        hash.addData(QByteArrayView(block.data(), qsizetype(n)));
        left -= n;
    }
    described.sha256 = hash.result().toHex().toStdString();
    return described;
}

bool IsOnServer(const WebPlayerFile& local, const WebPlayerRecord& record,
                const std::vector<FtpListEntry>& listing) {
    const FtpListEntry* listed = Listed(listing, local.name);
    if (!listed || listed->size != local.size) return false;
    // Compared field by field, not with ==, because the local file's serverTime is 0 and would
    // never match.
    return std::any_of(record.files.begin(), record.files.end(), [&](const WebPlayerFile& recorded) {
        return recorded.name == local.name && recorded.sha256 == local.sha256 &&
               recorded.size == local.size && recorded.serverTime == ToU64(listed->lastWriteTime);
    });
}

WebPlayerRecord RecordAfterUpload(const std::vector<WebPlayerFile>& local, const WebPlayerRecord& old,
                                  const std::vector<FtpListEntry>& listing) {
    WebPlayerRecord record;
    for (const WebPlayerFile& file : local) {
        const FtpListEntry* listed = Listed(listing, file.name);
        // A file that did not arrive whole gets no entry, so the next publish sends it again.
        if (!listed || listed->size != file.size) continue;
        WebPlayerFile uploaded = file;
        uploaded.serverTime = ToU64(listed->lastWriteTime);
        record.files.push_back(std::move(uploaded));
    }
    for (const WebPlayerFile& file : old.files) {
        const bool ours = std::any_of(local.begin(), local.end(),
                                      [&](const WebPlayerFile& l) { return l.name == file.name; });
        const FtpListEntry* listed = Listed(listing, file.name);
        // Names of local files are left to the loop above; an old entry for one would bring back
        // an outdated digest or a second line.
        if (!ours && listed && listed->size == file.size && ToU64(listed->lastWriteTime) == file.serverTime)
            record.files.push_back(file);
    }
    return record;
}
