/*
 * Opens regular files by name and holds the descriptor until it is closed, moved away or released.
 * Open checks the kind of file by name and again on the descriptor, and sets fd_ and size_ only
 * once every step has passed. Close, Release and a move leave the same empty state: fd_ at -1 and
 * size_ at 0.
 */
#include "platform/ReadableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

std::string OpenErrorText(int error) {
    if (error == kNotRegularFile) return "Not a regular file";
    return std::strerror(error);
}

ReadableFile::~ReadableFile() {
    Close();
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)) {}

ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept {
    // Without this test a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

namespace {
int KindError(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return EISDIR;
    return S_ISREG(info.st_mode) ? 0 : kNotRegularFile;
}
}  // namespace

int ReadableFile::Open(const std::string& path) {
    Close();
    // What the name leads to is looked at first: opening a device can act on it.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno;
    if (const int error = KindError(info)) return error;
    // Non-blocking should the name lead to a FIFO by now; O_NOCTTY for a terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno;
    int error = ::fstat(fd, &info) != 0 ? errno : KindError(info);
    // O_NONBLOCK served only the open; it is cleared so that whoever is given the descriptor later
    // gets ordinary blocking reads.
    if (!error) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
    }
    if (error) {
        ::close(fd);
        return error;
    }
    fd_ = fd;
    size_ = std::uint64_t(info.st_size);
    return 0;
}

void ReadableFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

int ReadableFile::ReadExactly(void* buffer, std::size_t bytes) {
    auto* at = static_cast<unsigned char*>(buffer);
    while (bytes > 0) {
        const ssize_t got = ::read(fd_, at, bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        // With 100 bytes asked for and 60 left, the first pass takes 60 and the second ends here;
        // those 60 are already in buffer.
        if (got == 0) return EIO;
        at += got;
        bytes -= std::size_t(got);
    }
    return 0;
}

int ReadableFile::Release() {
    size_ = 0;
    return std::exchange(fd_, -1);
}

std::FILE* ReadableFile::ReleaseToStdio() {
    if (fd_ < 0) {
        errno = EBADF;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd_, "rb");
    // Let go only once the stream exists: the stream now closes the descriptor, and the destructor
    // must not close it too.
    if (file) Release();
    return file;
}

std::string ReadableFile::ReopenPath() const {
    return "/proc/self/fd/" + std::to_string(fd_);
}

}  // namespace platform
