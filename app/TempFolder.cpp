/*
 * Picks the first of two candidate folders that passes the ownership checks, then empties it. An
 * empty result means both failed.
 */
#include "app/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/AppPaths.h"
#include "support/FileAttributes.h"
#include "support/PathName.h"

namespace {

// True when the folder exists as this user's own real folder, or could be made so.
bool UsableFolder(const std::wstring& folder) {
    if (folder.empty()) return false;
    const std::string path = NativePath(folder);
    struct stat st;
    // lstat does not follow a link, so a link in the folder's place fails the directory test
    // below.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return false;
        if (::mkdir(path.c_str(), 0700) != 0) return false;
        // Read again because the first lstat failed and left nothing in st for the checks below.
        if (::lstat(path.c_str(), &st) != 0) return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    // 077 covers the group and other bits: 0755 leaves 055 and is changed, 0700 leaves 0 and is
    // kept.
    if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
    return true;
}

std::wstring Joined(const std::wstring& folder, const std::wstring& name) {
    // An empty base stays empty, which UsableFolder rejects, instead of becoming a path from the
    // root.
    if (folder.empty()) return {};
    return folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

}  // namespace

std::wstring PrepareTempFolder(const std::wstring& systemTempFolder, const std::wstring& programFolder) {
    std::wstring folder = Joined(systemTempFolder, L"TRVTMP-" + std::to_wstring(::geteuid()));
    if (!UsableFolder(folder)) {
        folder = Joined(programFolder, L"TRVTMP");
        if (!UsableFolder(folder)) return {};
    }
    DeleteFolderContents(folder, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    return folder;
}
