/*
 * Takes paths apart by two cached indexes and does file system work on them. Parse sets the
 * indexes after each change of path_, and several getters cut their text out by them. What touches
 * the disk converts with NativePath first; creating and deleting save errno as the last error when
 * the system call fails. The free functions at the end work on plain strings without the indexes.
 */
#include "support/PathName.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cwctype>
#include <vector>

#include <QDir>

#include "platform/shell/Shell.h"
#include "platform/Utf8.h"
#include "platform/Win32Error.h"
#include "support/AppPaths.h"

PathName::PathName(const std::wstring& path) : path_(path) {
    Parse();
}

PathName::PathName(const std::wstring& folder, const std::wstring& fileName)
    : path_(folder + L"\\" + fileName) {
    Parse();
}

PathName& PathName::operator=(const std::wstring& path) {
    path_ = path;
    Parse();
    return *this;
}

// namePos_ is the index after the last backslash, or 0; extPos_ is the index after the last dot,
// or the length without one. The dot is sought in the whole path, so a.b\file gives namePos_ 4 and
// extPos_ 2, and GetTitle has to compare the two.
void PathName::Parse() {
    std::replace(path_.begin(), path_.end(), L'/', L'\\');
    std::size_t slash = path_.rfind(L'\\');
    namePos_ = slash == std::wstring::npos ? 0 : int(slash + 1);
    std::size_t dot = path_.rfind(L'.');
    extPos_ = dot == std::wstring::npos ? int(path_.size()) : int(dot + 1);
}

std::wstring PathName::GetFolder() const {
    return namePos_ > 0 ? path_.substr(0, namePos_ - 1) : std::wstring();
}

std::wstring PathName::GetParentFolder() const {
    std::wstring folder = GetFolder();
    std::size_t slash = folder.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
}

std::wstring PathName::GetFileName() const {
    return path_.substr(namePos_);
}

std::wstring PathName::GetTitle() const {
    // A name ending in a dot has an empty extension and keeps its dot in the title.
    if (extPos_ >= int(path_.size()) || extPos_ - 1 < namePos_) return GetFileName();
    // For docs\a.txt namePos_ is 5 and extPos_ 7, so 7 - 1 - 5 = 1 character is taken: "a".
    return path_.substr(namePos_, extPos_ - 1 - namePos_);
}

std::wstring PathName::GetExtension() const {
    return path_.substr(extPos_);
}

std::wstring PathName::GetExtensionLower() const {
    std::wstring ext = GetExtension();
    for (wchar_t& c : ext) c = wchar_t(std::towlower(wint_t(c)));
    return ext;
}

std::wstring PathName::GetPathWithoutExtension() const {
    std::size_t dot = path_.rfind(L'.');
    return dot == std::wstring::npos ? path_ : path_.substr(0, dot);
}

void PathName::SetExtension(const std::wstring& extension) {
    std::wstring folder = GetFolder();
    std::wstring name = GetTitle() + L"." + extension;
    path_ = folder.empty() ? name : folder + L"\\" + name;
    Parse();
}

bool PathName::Exists() const {
    // access follows symbolic links, so a link whose target is gone counts as absent.
    return !path_.empty() && access(NativePath(path_).c_str(), F_OK) == 0;
}

bool PathName::DeleteFile() const {
    if (path_.empty()) return false;
    if (unlink(NativePath(path_).c_str()) == 0) return true;
    SetLastErrorFromErrno();
    return false;
}

bool PathName::Recycle(bool /*silent*/) const {
    if (path_.empty()) return false;
    return shell::MoveToTrash(NativePath(path_));
}

bool PathName::CreateFolder(bool withParents) const {
    std::wstring folder = GetFolder();
    if (folder.empty()) {
        SetLastError(ENOENT);
        return false;
    }
    if (withParents) {
        std::wstring parent = GetParentFolder();
        if (!parent.empty() && !PathName(parent).Exists()) {
            // The empty file name adds the closing backslash that makes all of parent the folder
            // part.
            if (!PathName(parent, L"").CreateFolder(true)) return false;
        }
    }
    if (mkdir(NativePath(folder).c_str(), 0777) == 0) return true;
    SetLastErrorFromErrno();
    return false;
}

bool PathName::MakeTempFile(bool asFolder) {
    // mkstemps/mkdtemp make the name and the object in one step, so no other process can
    // slip in between choosing a name and using it.
    std::string pattern = NativePath(TempFolder + L"\\" + TempFilePrefix) + "XXXXXX";
    // mkdtemp and mkstemps overwrite the X characters in place, so they need a writable,
    // NUL-terminated copy.
    std::vector<char> buffer;
    if (asFolder) {
        buffer.assign(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) {
            SetLastErrorFromErrno();
            return false;
        }
        *this = FromNativePath(buffer.data()) + L"\\";
        return true;
    }
    pattern += ".tmp";
    buffer.assign(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // 4 is the length of ".tmp", the suffix after the X characters.
    int fd = mkstemps(buffer.data(), 4);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return false;
    }
    // Only the name is wanted; the empty file stays on disk.
    close(fd);
    *this = FromNativePath(buffer.data());
    return true;
}

std::wstring ToForwardSlashes(const std::wstring& path) {
    std::wstring out = path;
    std::replace(out.begin(), out.end(), L'\\', L'/');
    return out;
}

std::wstring DisplayPath(const std::wstring& path) {
    std::wstring shown = ToForwardSlashes(path);
    std::replace_if(shown.begin(), shown.end(), utf8::IsEscapedByte, L'\uFFFD');
    return shown;
}

std::wstring DisplayPathFromHome(const std::wstring& path) {
    const std::wstring shown = DisplayPath(path);
    std::wstring home = QDir::homePath().toStdWString();
    while (home.size() > 1 && home.back() == L'/') home.pop_back();
    if (home.size() <= 1) return shown;
    if (shown == home) return L"~";
    // The slash after the prefix is required: with home /home/u, /home/u/x becomes ~/x but
    // /home/u2 stays whole.
    if (shown.size() > home.size() && shown.compare(0, home.size(), home) == 0 && shown[home.size()] == L'/')
        return L"~" + shown.substr(home.size());
    return shown;
}

std::wstring GetFirstPathComponent(const std::wstring& text) {
    std::size_t cut = text.find(L'/');
    if (cut == std::wstring::npos) cut = text.find(L'\\');
    return cut == std::wstring::npos ? text : text.substr(0, cut);
}

// path is read again after folder and title are written, so neither may be the same string as
// path. In a/b.txt the separator is at 1 and the dot at 3, which gives "a", "b" and "txt".
void SplitPath(const std::wstring& path, std::wstring& folder, std::wstring& title, std::wstring& extension) {
    std::size_t slash = path.find_last_of(L"\\/");
    std::size_t dot = path.rfind(L'.');
    std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    if (dot == std::wstring::npos) {
        title = path.substr(nameStart);
        extension.clear();
    } else {
        title = dot >= nameStart ? path.substr(nameStart, dot - nameStart) : std::wstring();
        extension = path.substr(dot + 1);
    }
}
