/*
 * Moves the archive's bytes to and from memory or disk. CArchive checks the direction, hands the
 * bytes to its file object and turns a short read into an exception, while the file objects track
 * the position. A disk file being written lives under a temporary name until Commit renames it
 * over the target, and the destructor removes it if that never happened. Floating-point values
 * travel as the bit patterns of integers, so they share the integers' byte order.
 */
#include "platform/archive/CArchive.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>

#include "platform/LockedTemporary.h"
#include "platform/NewFileMode.h"
#include "platform/ReadableFile.h"

namespace {
const char* CauseName(CArchiveException::Cause cause) {
    switch (cause) {
        case CArchiveException::readOnly:
            return "Tried to write to an archive opened for loading.";
        case CArchiveException::writeOnly:
            return "Tried to read from an archive opened for storing.";
        case CArchiveException::endOfFile:
            return "Reached end of file while reading an object.";
        case CArchiveException::badIndex:
            return "Invalid file format.";
        case CArchiveException::badClass:
            return "Unexpected object was encountered while reading an object.";
        case CArchiveException::badSchema:
            return "Unexpected object version was encountered.";
        default:
            return "An unexpected error occurred while reading an archive.";
    }
}
}  // namespace

CArchiveException::CArchiveException(Cause cause, const std::string& detail)
    : std::runtime_error(detail.empty() ? CauseName(cause) : std::string(CauseName(cause)) + " " + detail),
      m_cause(cause) {}

CFileException::CFileException(int osError, const std::string& fileName, const std::string& action)
    : std::runtime_error(action + " " + fileName + ": " + platform::OpenErrorText(osError)),
      m_lOsError(osError),
      m_strFileName(fileName) {}

// At the end nothing is left, so it returns 0 and skips the copy, which also avoids passing memcpy
// the null pointer an empty vector may give.
std::size_t CMemFile::Read(void* buffer, std::size_t count) {
    std::size_t left = position_ < data_.size() ? data_.size() - position_ : 0;
    std::size_t n = count < left ? count : left;
    if (n) std::memcpy(buffer, data_.data() + position_, n);
    position_ += n;
    return n;
}

// Overwrites in place and grows only by what passes the end: 4 bytes written at position 8 of a
// 10-byte file make it 12 long.
void CMemFile::Write(const void* data, std::size_t count) {
    if (!count) return;
    if (position_ + count > data_.size()) data_.resize(position_ + count);
    std::memcpy(data_.data() + position_, data, count);
    position_ += count;
}

void CMemFile::Seek(std::uint64_t position) {
    // The end itself is a valid position, from which a write appends.
    if (position > data_.size()) throw CArchiveException(CArchiveException::endOfFile, "seek past end");
    position_ = std::size_t(position);
}

// Reading opens the target itself. Writing leaves the target untouched and opens only a temporary,
// whose name is stored in tempPath_.
CFileStream::CFileStream(const std::string& path, Mode mode) : path_(path), mode_(mode) {
    if (mode == modeRead) {
        platform::ReadableFile file;
        if (const int error = file.Open(path)) throw CFileException(error, path, "Cannot open");
        file_ = file.ReleaseToStdio();
        if (!file_) throw CFileException(errno, path, "Cannot open");
        return;
    }
    const int fd = platform::CreateLockedTemporary(path, tempPath_);
    if (fd < 0) throw CFileException(errno, path, "Cannot create");
    // mkstemp makes the file private; give it the mode a plain create would.
    ::fchmod(fd, NewFileMode(0666));
    file_ = fdopen(fd, "wb");
    if (!file_) {
        // errno is saved before the clean-up calls can change it. The clean-up is done here
        // because the destructor does not run when the constructor throws.
        int error = errno;
        ::unlink(tempPath_.c_str());
        ::close(fd);
        throw CFileException(error, path, "Cannot create");
    }
}

// After Commit both tempPath_ and file_ are cleared, so nothing is left to do here.
CFileStream::~CFileStream() {
    // Removed while still open and so locked: no other writer's temporary can have its name.
    if (mode_ == modeWrite && !tempPath_.empty()) ::unlink(tempPath_.c_str());
    if (file_) std::fclose(file_);
}

std::size_t CFileStream::Read(void* buffer, std::size_t count) {
    std::size_t n = std::fread(buffer, 1, count, file_);
    // A short count alone may just be the end of the file; only a stream error throws.
    // CArchive::Read decides whether a short read is acceptable.
    if (n < count && std::ferror(file_)) throw CFileException(errno, path_, "Cannot read");
    return n;
}

void CFileStream::Write(const void* data, std::size_t count) {
    if (mode_ != modeWrite) throw CArchiveException(CArchiveException::readOnly);
    if (count && std::fwrite(data, 1, count, file_) != count)
        throw CFileException(errno, path_, "Cannot write");
}

// Measures by seeking to the end and then going back, so the next read or write continues where it
// was. A failed ftell counts as length 0.
std::uint64_t CFileStream::GetLength() const {
    long here = std::ftell(file_);
    std::fseek(file_, 0, SEEK_END);
    long end = std::ftell(file_);
    std::fseek(file_, here, SEEK_SET);
    return end < 0 ? 0 : std::uint64_t(end);
}

std::uint64_t CFileStream::GetPosition() const {
    long here = std::ftell(file_);
    return here < 0 ? 0 : std::uint64_t(here);
}

void CFileStream::Seek(std::uint64_t position) {
    if (std::fseek(file_, long(position), SEEK_SET) != 0) throw CFileException(errno, path_, "Cannot seek");
}

void CFileStream::Commit() {
    // A second call finds file_ null and does nothing.
    if (mode_ != modeWrite || !file_) return;
    // A duplicate keeps the temporary locked past its close, until it is renamed or removed.
    const int lock = ::fcntl(fileno(file_), F_DUPFD_CLOEXEC, 0);
    // The data is synced before the rename, so the target name is not given to contents that have
    // yet to reach the disk.
    bool ok = std::fflush(file_) == 0 && ::fsync(fileno(file_)) == 0;
    int error = errno;
    // fclose stands first in the expression so that the stream is closed even when the flush or
    // sync failed.
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    const char* failed = !ok ? "Cannot write" : nullptr;
    if (ok && ::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        error = errno;
        failed = "Cannot replace";
    }
    if (failed) ::unlink(tempPath_.c_str());
    // Cleared on both outcomes, so the destructor does not unlink a name this object no longer
    // owns.
    tempPath_.clear();
    if (lock >= 0) ::close(lock);
    // EIO stands in when no error number was recorded, so the exception does not carry 0. It is
    // thrown last, after the temporary and the lock are released.
    if (failed) throw CFileException(error ? error : EIO, path_, failed);
}

std::uint64_t CArchive::BytesLeft() const {
    std::uint64_t length = file_.GetLength();
    std::uint64_t position = file_.GetPosition();
    // A position past the end gives 0 instead of wrapping round.
    return length > position ? length - position : 0;
}

void CArchive::Read(void* buffer, std::size_t count) {
    if (!IsLoading()) throw CArchiveException(CArchiveException::writeOnly);
    // On a short read the buffer may already hold the bytes that were there, and the file position
    // has moved past them.
    if (count && file_.Read(buffer, count) != count) throw CArchiveException(CArchiveException::endOfFile);
}

void CArchive::Write(const void* data, std::size_t count) {
    if (!IsStoring()) throw CArchiveException(CArchiveException::readOnly);
    file_.Write(data, count);
}

CArchive& CArchive::operator<<(float v) {
    // 1.5f has the bits 0x3FC00000 and is stored as 00 00 C0 3F.
    return *this << std::bit_cast<DWORD>(v);
}
CArchive& CArchive::operator<<(double v) {
    return *this << std::bit_cast<QWORD>(v);
}

CArchive& CArchive::operator>>(float& v) {
    DWORD bits;
    *this >> bits;
    v = std::bit_cast<float>(bits);
    return *this;
}

CArchive& CArchive::operator>>(double& v) {
    QWORD bits;
    *this >> bits;
    v = std::bit_cast<double>(bits);
    return *this;
}
