/*
 * Collects written bytes in a buffer, sends them in blocks to a temporary file and, on commit,
 * renames that file over the target. One shared flag records a failure and stops later writes;
 * unless the commit succeeds, the destructor deletes the temporary file.
 */
#include "tools/imgconv/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace imgconv {

namespace {
// Large enough that the system calls vanish, small enough to stay in the cache.
constexpr std::size_t kBlock = std::size_t(1) << 18;
}  // namespace

AtomicFile::AtomicFile(const std::string& path)
    : path_(path), temporary_(path + ".imgconv-" + std::to_string(getpid())) {
    fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ok_ = fd_ >= 0;
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_) std::remove(temporary_.c_str());
}

bool AtomicFile::Drain() {
    const unsigned char* p = pending_.data();
    std::size_t left = fill_;
    while (ok_ && left > 0) {
        // The call may take fewer bytes than asked, so the loop moves on by n and tries again; an
        // interrupting signal only causes a retry.
        const ssize_t n = write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        ok_ = n > 0;
        if (n > 0) p += n, left -= std::size_t(n);
    }
    fill_ = 0;
    return ok_;
}

bool AtomicFile::Write(const void* bytes, std::size_t n) {
    if (!ok_) return false;
    if (pending_.empty()) pending_.resize(kBlock);
    const auto* p = static_cast<const unsigned char*>(bytes);
    while (n > 0) {
        if (fill_ == kBlock && !Drain()) return false;
        const std::size_t part = std::min(n, kBlock - fill_);
        std::memcpy(pending_.data() + fill_, p, part);
        fill_ += part, p += part, n -= part;
    }
    return true;
}

bool AtomicFile::Commit() {
    if (fd_ < 0) return false;
    Drain();
    // close stands first in the expression so that the descriptor is closed even after a failed
    // write.
    ok_ = (close(fd_) == 0) && ok_;
    fd_ = -1;
    committed_ = ok_ && std::rename(temporary_.c_str(), path_.c_str()) == 0;
    return committed_;
}

}  // namespace imgconv
