/*
 * Translates POSIX file modes and times into their Windows forms.
 */
#include "support/FileAttributes.h"

#include <cstdint>

DWORD FileAttributesOf(const std::string& name, const struct stat& linkStat, bool targetIsFolder) {
    DWORD attributes = 0;
    mode_t mode = linkStat.st_mode;
    if (S_ISLNK(mode)) {
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        if (targetIsFolder) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    } else if (S_ISDIR(mode)) {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    } else if (!S_ISREG(mode)) {
        attributes |= FILE_ATTRIBUTE_SYSTEM;
    }
    // A link's own permission bits do not describe its target, so links are never marked
    // read-only.
    if (!S_ISLNK(mode) && !(mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

QWORD FileTimeOf(const struct timespec& time) {
    constexpr QWORD TicksFrom1601To1970 = 116444736000000000ull;
    // One second after the start of 1970 gives 116444736010000000. The sum is signed so that
    // earlier times, with negative tv_sec, subtract correctly.
    return QWORD(std::int64_t(TicksFrom1601To1970) + std::int64_t(time.tv_sec) * 10000000 +
                 time.tv_nsec / 100);
}
