/*
 * Records which files a publish put on the server and works out what differs at the next one, with
 * the remote path as the key throughout. FromJobs makes a list with zero times, UpdateTimes fills
 * them in, and Compare sorts that list against an older one, such as Load reads back.
 * GetRemotePaths and MakeTransferJobs turn a resulting list into names or jobs. Times must be
 * filled before Compare, which otherwise sees zeros and reports changes.
 */
#include "publish/FtpSyncList.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/archive/CArchive.h"
#include "support/Exceptions.h"
#include "support/FileAttributes.h"
#include "support/PathName.h"
#include "support/StringArchive.h"

namespace {

constexpr DWORD kVersion = 1;
// An empty string (1 byte), two times and a remote path of at least one character.
constexpr std::uint64_t kMinEntryBytes = 1 + 8 + 2 + 8;

// The cast comes before the shift because shifting a 32-bit value by 32 is undefined. High 1 and
// low 2 give 4294967298.
std::uint64_t ToU64(const FILETIME& time) {
    return (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The first match wins. The pointer leads into the list's vector and holds only until that vector
// changes.
const FtpSyncEntry* FindByRemotePath(const FtpSyncList& list, const std::wstring& remotePath) {
    for (const FtpSyncEntry& entry : list.entries)
        if (entry.remotePath == remotePath) return &entry;
    return nullptr;
}

}  // namespace

void FtpSyncList::Save(const std::wstring& path) const {
    try {
        CFileStream file(NativePath(path), CFileStream::modeWrite);
        CArchive ar(file, CArchive::store);
        ar << kVersion << DWORD(entries.size());
        // A list loaded from this form has no local paths, so UpdateTimes leaves its stored local
        // times alone.
        for (const FtpSyncEntry& entry : entries)
            ar << std::wstring() << QWORD(entry.localTime) << entry.remotePath << QWORD(entry.remoteTime);
        file.Commit();
    } catch (const std::exception& e) {
        throw mfc_exception(e, VEX_WHERE("FtpSyncList::Save"));
    }
}

void FtpSyncList::Load(const std::wstring& path) {
    try {
        CFileStream file(NativePath(path), CFileStream::modeRead);
        CArchive ar(file, CArchive::load);
        DWORD version = 0;
        DWORD count = 0;
        ar >> version >> count;
        // An entry takes at least 19 bytes, so with 100 bytes left a count of 5 passes and 6 is
        // refused. This keeps a damaged count from sizing the vector below; dividing also avoids
        // the overflow a product could have.
        if (count > ar.BytesLeft() / kMinEntryBytes)
            throw CArchiveException(CArchiveException::badClass,
                                    "synchronization count larger than the file");
        // Read into a separate vector, so a failure halfway leaves the present entries as they
        // were.
        std::vector<FtpSyncEntry> loaded(count);
        for (FtpSyncEntry& entry : loaded) {
            QWORD localTime = 0;
            QWORD remoteTime = 0;
            ar >> entry.localPath >> localTime >> entry.remotePath >> remoteTime;
            entry.localTime = localTime;
            entry.remoteTime = remoteTime;
        }
        entries = std::move(loaded);
    } catch (const std::exception& e) {
        throw mfc_exception(e, VEX_WHERE("FtpSyncList::Load"));
    }
}

FtpSyncList FtpSyncList::FromJobs(const std::vector<FtpTransferJob>& jobs) {
    FtpSyncList list;
    for (const FtpTransferJob& job : jobs) list.entries.push_back({job.localPath, 0, job.remoteName, 0});
    return list;
}

// A time that cannot be found keeps its earlier value, which is 0 after FromJobs.
void FtpSyncList::UpdateTimes(FTPConnection& connection) {
    std::vector<std::wstring> folders;
    for (const FtpSyncEntry& entry : entries) {
        // "img/a.jpg" gives "img/" and "a.jpg" gives an empty folder. Each folder is collected
        // once, so many files in it cost one listing.
        const std::size_t slash = entry.remotePath.rfind(L'/');
        const std::wstring folder =
            slash == std::wstring::npos ? std::wstring() : entry.remotePath.substr(0, slash + 1);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    for (const std::wstring& folder : folders) {
        std::vector<FtpListEntry> listing;
        connection.List(listing, folder + L"*");
        for (const FtpListEntry& item : listing) {
            const std::wstring remotePath = folder + item.name;
            for (FtpSyncEntry& entry : entries)
                if (entry.remotePath == remotePath) {
                    entry.remoteTime = ToU64(item.lastWriteTime);
                    break;
                }
        }
    }
    for (FtpSyncEntry& entry : entries) {
        struct stat info {};
        if (!entry.localPath.empty() && ::stat(NativePath(entry.localPath).c_str(), &info) == 0 &&
            S_ISREG(info.st_mode))
            entry.localTime = FileTimeOf(info.st_mtim);
    }
}

// Must not be given this same list: inserting a vector's own range into itself is undefined.
void FtpSyncList::Append(const FtpSyncList& other) {
    entries.insert(entries.end(), other.entries.begin(), other.entries.end());
}

std::vector<std::wstring> FtpSyncList::GetRemotePaths() const {
    std::vector<std::wstring> names;
    for (const FtpSyncEntry& entry : entries) names.push_back(entry.remotePath);
    return names;
}

std::vector<FtpTransferJob> FtpSyncList::MakeTransferJobs() const {
    std::vector<FtpTransferJob> jobs;
    for (const FtpSyncEntry& entry : entries) jobs.push_back({entry.localPath, entry.remotePath});
    return jobs;
}

void FtpSyncList::Compare(const FtpSyncList& current, const FtpSyncList& old, FtpSyncList& unchanged,
                          FtpSyncList& changed, FtpSyncList& added, FtpSyncList& obsolete) {
    for (const FtpSyncEntry& entry : current.entries) {
        const FtpSyncEntry* match = FindByRemotePath(old, entry.remotePath);
        if (!match)
            added.entries.push_back(entry);
        else if (match->localTime == entry.localTime && match->remoteTime == entry.remoteTime)
            unchanged.entries.push_back(entry);
        else
            changed.entries.push_back(entry);
    }
    for (const FtpSyncEntry& entry : old.entries)
        if (!FindByRemotePath(current, entry.remotePath)) obsolete.entries.push_back(entry);
}

std::wstring PlainRemotePath(const std::wstring& remotePath) {
    std::wstring plain;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = remotePath.find(L'/', start);
        const std::wstring component =
            remotePath.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
        // An empty component means a leading, doubled or trailing '/'.
        if (component.empty() || component == L"..") return {};
        for (wchar_t c : component)
            if (c == L'\\' || c < 0x20 || c == 0x7F) return {};
        if (component != L".") plain += (plain.empty() ? L"" : L"/") + component;
        // A path ending in "." names a folder, not a file, so "img/." is refused although
        // "./img/a.jpg" gives "img/a.jpg".
        if (slash == std::wstring::npos) return component == L"." ? std::wstring() : plain;
        start = slash + 1;
    }
}

// The folder is compared as it stands and needs its final '/': "img" would also match
// "img2/a.jpg". A refused path is empty and fails the size test even for an empty folder.
bool IsRemotePathInside(const std::wstring& remotePath, const std::wstring& folder) {
    const std::wstring plain = PlainRemotePath(remotePath);
    return plain.size() > folder.size() && plain.compare(0, folder.size(), folder) == 0;
}
