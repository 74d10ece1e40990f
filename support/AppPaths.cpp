/*
 * Works out the program's folders at start-up and deletes folder trees. A static object runs
 * InitAppPaths, which finds the program file first because the temp prefix and the fallback temp
 * folder derive from it. Deletion works through open descriptors: DeleteFolderContents and
 * DeleteFolderTree open a starting folder, then DeleteContentsAt and DeleteTreeAt call each other
 * down the tree. One failed entry makes the result false, but its neighbours are still tried.
 */
#include "support/AppPaths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/shell/Shell.h"
#include "platform/Win32Error.h"
#include "support/PathName.h"

// These must stay above appPathsInitialiser: objects in one source file are constructed in order
// of definition, and the initialiser assigns to them.
std::wstring ProgramFilePath;
std::wstring TempFilePrefix;
std::wstring TempFolder;
std::wstring DocumentsFolder;
std::wstring PicturesFolder;
std::wstring MusicFolder;
std::wstring VideosFolder;
std::wstring AppDataFolder;

namespace {

bool FolderExists(const std::wstring& folder) {
    struct stat st;
    return !folder.empty() && stat(NativePath(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Filled before the application object runs, as the rest of the program expects.
struct AppPathsInitialiser {
    AppPathsInitialiser() { InitAppPaths(); }
} appPathsInitialiser;

}  // namespace

std::wstring MakeTempFilePrefix(const std::wstring& programFilePath) {
    std::wstring title = PathName(programFilePath).GetTitle();
    if (title.empty()) return {};
    // The title "Program" gives indexes 0, 3 and 6, so "Pgm"; a one-letter title gives that letter
    // three times.
    return {title[0], title[title.size() / 2], title[title.size() - 1]};
}

void InitAppPaths() {
    try {
        ProgramFilePath = FromNativePath(shell::ProgramFilePath());
        TempFilePrefix = MakeTempFilePrefix(ProgramFilePath);
        // The folder of the "file" name made with a trailing backslash, so that GetFolder
        // leaves the folder itself.
        std::wstring temp = FromNativePath(shell::SystemTempPath());
        // The program's own folder stands in when the system's is missing, then \tmp, which is
        // taken unchecked.
        if (!FolderExists(temp)) temp = PathName(ProgramFilePath).GetFolder();
        if (!FolderExists(temp)) temp = L"\\tmp";
        TempFolder = PathName(temp + L"\\").GetFolder();
        DocumentsFolder = GetSpecialFolderPath(CSIDL_PERSONAL);
        PicturesFolder = GetSpecialFolderPath(CSIDL_MYPICTURES);
        MusicFolder = GetSpecialFolderPath(CSIDL_MYMUSIC);
        VideosFolder = GetSpecialFolderPath(CSIDL_MYVIDEO);
        AppDataFolder = GetSpecialFolderPath(CSIDL_APPDATA);
    } catch (...) {
        // Start-up must go on; whatever was found is kept.
    }
}

void SetTempFolder(const std::wstring& folder) {
    TempFolder = folder;
}

std::wstring GetSpecialFolderPath(int shellFolderId) {
    try {
        shell::Folder folder;
        switch (shellFolderId) {
            case CSIDL_DESKTOPDIRECTORY:
                folder = shell::Folder::Desktop;
                break;
            case CSIDL_PERSONAL:
                folder = shell::Folder::Documents;
                break;
            case CSIDL_MYPICTURES:
                folder = shell::Folder::Pictures;
                break;
            case CSIDL_MYMUSIC:
                folder = shell::Folder::Music;
                break;
            case CSIDL_MYVIDEO:
                folder = shell::Folder::Videos;
                break;
            case CSIDL_APPDATA:
                folder = shell::Folder::AppData;
                break;
            case CSIDL_LOCAL_APPDATA:
                folder = shell::Folder::LocalAppData;
                break;
            default:
                return {};
        }
        return FromNativePath(shell::FolderPath(folder));
    } catch (...) {
        return {};
    }
}

bool InitTempFilePath(PathName& path) {
    return path.MakeTempFile(false);
}

namespace {

bool DeleteTreeAt(int parentFd, const std::string& name);

// Works on an open folder descriptor and opens sub-folders relative to it with
// O_NOFOLLOW, so a link swapped in for a folder is never entered.
bool DeleteContentsAt(int folderFd, DWORD attributeMask) {
    // fdopendir takes over its descriptor and closedir closes it, so the listing runs on a
    // duplicate and folderFd stays usable for the calls below.
    int listFd = dup(folderFd);
    if (listFd < 0) return false;
    DIR* dir = fdopendir(listFd);
    if (!dir) {
        close(listFd);
        return false;
    }
    // The names are collected before anything is deleted, since removing entries during readdir
    // can affect what it still returns.
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);

    bool ok = true;
    for (const std::string& name : names) {
        struct stat st;
        // Looks at a link itself, so a link to a folder is not taken for a folder and reaches
        // unlinkat like a file.
        if (fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (!DeleteTreeAt(folderFd, name)) ok = false;
            continue;
        }
        // A kept file is no failure: with mask 0x6, ".cfg" is hidden (0x2), gets skipped and
        // leaves ok true. Folders have already branched off, so the mask does not spare them.
        if (FileAttributesOf(name, st, false) & attributeMask) continue;
        if (unlinkat(folderFd, name.c_str(), 0) != 0) {
            SetLastErrorFromErrno();
            ok = false;
        }
    }
    return ok;
}

bool DeleteTreeAt(int parentFd, const std::string& name) {
    int fd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return false;
    }
    // The mask is fixed here, so the one given to DeleteFolderContents governs only the files
    // directly in its folder.
    bool ok = DeleteContentsAt(fd, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    close(fd);
    if (!ok) return false;
    // Removes only an empty folder, so a file spared by the mask makes this call fail.
    if (unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

std::string WithoutTrailingSeparators(const std::wstring& folder) {
    std::string path = NativePath(folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

bool DeleteFolderContents(const std::wstring& folder, DWORD attributeMask) {
    if (folder.empty()) return false;
    // Without O_NOFOLLOW, a starting folder given as a link is opened through that link.
    int fd = open(WithoutTrailingSeparators(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return false;
    }
    bool ok = DeleteContentsAt(fd, attributeMask);
    close(fd);
    return ok;
}

bool DeleteFolderTree(const std::wstring& folder) {
    if (folder.empty()) return false;
    std::string path = WithoutTrailingSeparators(folder);
    std::size_t slash = path.rfind('/');
    // The native path "/a/b" splits into "/a" and "b", "/a" into "/" and "a", and "b" into "." and
    // "b". For "/" the name is empty, so openat fails and nothing is deleted.
    std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    int parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) {
        SetLastErrorFromErrno();
        return false;
    }
    bool ok = DeleteTreeAt(parentFd, name);
    close(parentFd);
    return ok;
}
