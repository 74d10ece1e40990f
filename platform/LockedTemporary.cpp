#include "platform/LockedTemporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <vector>

namespace platform {

namespace {

constexpr char kInfix[] = ".part";
constexpr std::size_t kRandomLength = 6;
// A cleaner taking each new name before it is locked, again and again, is no writer's luck.
constexpr int kAttempts = 16;

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// base + ".part" + six of mkstemp's letters and digits.
bool IsTemporaryOf(const std::string& name, const std::string& base) {
    const std::size_t fixed = base.size() + sizeof kInfix - 1;
    if (name.size() != fixed + kRandomLength || name.compare(0, base.size(), base) != 0 ||
        name.compare(base.size(), sizeof kInfix - 1, kInfix) != 0)
        return false;
    return std::all_of(name.begin() + std::ptrdiff_t(fixed), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

int LockExclusive(int fd) {
    int result;
    do result = ::flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result;
}

// Removes the entry when it is a stale temporary: opened without following a link, a
// regular file of this user, locked here, and still the file the name holds.
bool RemoveIfStale(int folder, const std::string& name) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened {
    }, named{};
    const bool stale = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
                       ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                       ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                       SameFile(opened, named);
    // While this lock is held no writer has the file, and no new one can be made under the
    // name while it still stands.
    const bool removed = stale && ::unlinkat(folder, name.c_str(), 0) == 0;
    ::close(fd);
    return removed;
}

}  // namespace

int RemoveStaleTemporaries(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string folderPath = slash == std::string::npos ? std::string(".")
                                   : slash == 0               ? std::string("/")
                                                              : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) return 0;
    DIR* listing = ::opendir(folderPath.c_str());
    if (!listing) return 0;
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(listing))
        if (IsTemporaryOf(entry->d_name, base)) candidates.emplace_back(entry->d_name);
    int removed = 0;
    for (const std::string& name : candidates) removed += RemoveIfStale(::dirfd(listing), name) ? 1 : 0;
    ::closedir(listing);
    return removed;
}

int CreateLockedTemporary(const std::string& target, std::string& temporary) {
    RemoveStaleTemporaries(target);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string path = target + kInfix + std::string(kRandomLength, 'X');
        const int fd = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        if (LockExclusive(fd) != 0) {
            temporary = path;  // no locks here: cleaners leave what they cannot lock
            return fd;
        }
        struct stat mine {
        }, named{};
        if (::fstat(fd, &mine) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(mine, named)) {
            temporary = path;
            return fd;
        }
        ::close(fd);  // a cleaner took it before the lock did
    }
    errno = EEXIST;
    return -1;
}

}  // namespace platform
