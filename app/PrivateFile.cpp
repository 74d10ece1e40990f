/*
 * Writes the bytes to a mkstemp file in the target's folder and renames it over the target. The
 * write, sync, close and rename steps share one error variable: the first failure skips what
 * follows, apart from the close, then the temporary file is removed and the error is thrown with
 * the target's path.
 */
#include "app/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/archive/CArchive.h"

namespace {

[[noreturn]] void Fail(int error, const std::string& path, const char* action) {
    throw CFileException(error, path, action);
}

void MakeFolder(const std::filesystem::path& folder, const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return;
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
    // EEXIST passes, since the folder may have been made after the check above.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        Fail(errno, path, "Cannot create the folder of");
}

}  // namespace

void WritePrivateFile(const std::string& path, const std::vector<BYTE>& bytes) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    MakeFolder(folder, path);

    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());  // owner-only from the start
    if (fd < 0) Fail(errno, path, "Cannot create");
    int error = 0;
    std::size_t written = 0;
    while (written < bytes.size() && !error) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // EINTR sets no error and moves nothing, so the same bytes are tried again.
        if (n < 0 && errno != EINTR) error = errno;
        if (n > 0) written += std::size_t(n);
    }
    // Synced before the rename, so the target's name is not given to data still waiting to reach
    // the disk.
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temp.c_str());
        Fail(error, path, "Cannot write");
    }
}
