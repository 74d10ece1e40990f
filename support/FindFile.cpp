/*
 * Lists one folder's entries that fit a wildcard pattern. First reads the whole folder at once,
 * keeps the matches in entries_ sorted by folded name and closes the directory, so later changes
 * on disk do not show. Next and current only move over that list through index_; pending_ makes
 * the first Next stay on entry 0, which current already shows after First.
 */
#include "support/FindFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cwctype>

#include "platform/Win32Error.h"
#include "support/PathName.h"

namespace win32 {

namespace {

wchar_t Fold(wchar_t c) {
    return wchar_t(std::towlower(wint_t(c)));
}

// After a '*', star keeps its place in the pattern and resume the name position tried for what
// follows it. A mismatch lets the '*' swallow one more character and tries again: "*ab" against
// "aab" fails at the second 'a', restarts with resume at 1 and then matches. Only the last '*' is
// remembered, as an earlier one gains nothing by taking more.
bool Match(const wchar_t* p, const wchar_t* n) {
    // Iterative '*' matching with one backtrack point: linear in practice, no recursion.
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    while (*n) {
        if (*p == L'*') {
            star = p++;
            resume = n;
        } else if (*p == L'?' || (*p && Fold(*p) == Fold(*n))) {
            ++p;
            ++n;
        } else if (star) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == L'*') ++p;
    return *p == 0;
}

// Returned by reference when no entry is current, so the getters give zeros and an empty name.
const FindData empty;

}  // namespace

// With "*.*" and "README" the first Match fails for want of a dot; the second try, with "*",
// succeeds.
bool MatchesWildcard(const std::wstring& pattern, const std::wstring& name) {
    if (Match(pattern.c_str(), name.c_str())) return true;
    // "x.*" also matches "x": the extension may be absent.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, L".*") == 0 &&
        name.find(L'.') == std::wstring::npos)
        return Match(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
    return false;
}

bool FindFile::First(const std::wstring& pattern) {
    Close();
    PathName path(pattern);
    std::wstring folder = path.GetFolder();
    std::wstring namePattern = path.GetFileName();
    std::string native;
    if (!folder.empty())
        native = NativePath(folder);
    else if (namePattern.size() < path.GetPath().size())
        native.push_back('/');  // "\*.*": the root
    else
        native.push_back('.');

    DIR* dir = opendir(native.c_str());
    if (!dir) {
        SetLastErrorFromErrno();
        return false;
    }
    open_ = true;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::wstring wideName = FromNativePath(name);
        if (!MatchesWildcard(namePattern, wideName)) continue;
        struct stat st;
        // Describes a link itself, not its target; an entry that vanished since readdir is left
        // out.
        if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        bool targetIsFolder = false;
        if (S_ISLNK(st.st_mode)) {
            struct stat target;
            targetIsFolder = fstatat(dirfd(dir), name.c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode);
        }
        FindData data;
        data.attributes = FileAttributesOf(name, st, targetIsFolder);
        data.creationTime = FileTimeOf(st.st_ctim);
        data.lastAccessTime = FileTimeOf(st.st_atim);
        data.lastWriteTime = FileTimeOf(st.st_mtim);
        data.size = S_ISREG(st.st_mode) ? QWORD(st.st_size) : 0;
        data.fileName = std::move(wideName);
        entries_.push_back(std::move(data));
    }
    closedir(dir);
    std::sort(entries_.begin(), entries_.end(), [](const FindData& a, const FindData& b) {
        return std::lexicographical_compare(a.fileName.begin(), a.fileName.end(), b.fileName.begin(),
                                            b.fileName.end(),
                                            [](wchar_t x, wchar_t y) { return Fold(x) < Fold(y); });
    });
    index_ = 0;
    pending_ = true;
    if (entries_.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    return true;
}

bool FindFile::Next() {
    if (!open_) return false;
    if (pending_) {
        pending_ = false;
        return index_ < entries_.size();
    }
    // The index stops at the end, so further calls keep returning false.
    if (index_ < entries_.size()) ++index_;
    return index_ < entries_.size();
}

void FindFile::Close() {
    open_ = false;
    pending_ = false;
    entries_.clear();
    index_ = 0;
}

const FindData& FindFile::current() const {
    return index_ < entries_.size() ? entries_[index_] : empty;
}

}  // namespace win32
