/*
 * Implements three byte streams for the picture code: a fixed memory block, a file read through
 * its descriptor or a mapping, and a buffer that grows. All three compute a new position with
 * SeekTarget, which does not check it, so the bounds are tested in Read and Write. The two memory
 * streams throw when a read crosses the end, while the file stream returns the bytes that remain.
 * MapRead moves the file stream from its descriptor to a mapping for good, and later reads copy
 * from there.
 */
#include "Libraries/ImageFile/ImageFileStream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Libraries/ImageFile/ImageFile.h"
#include "platform/ReadableFile.h"
#include "support/StringConvert.h"

BYTE* ImageFileStream::MapWrite(UINT&) {
    throw std::truntime_error(L"Write mapping not supported by this stream");
}

// Uses just the virtual Seek and Tell, so a derived class needs no size method of its own.
UINT ImageFileStream::Size() {
    UINT position = Tell();
    Seek(0, 2);
    UINT size = Tell();
    Seek(INT(position), 0);
    return size;
}

namespace {
// The position a Seek lands on, in 64 bits so that no origin wraps; a negative result
// stays invalid and shows at the next Read.
std::int64_t SeekTarget(std::int64_t position, std::int64_t size, INT offset, INT origin) {
    switch (origin) {
        case 0:
            return offset;
        case 1:
            // Origin 1 accepts negative offsets: from 100, an offset of -30 gives 70.
            return position + offset;
        case 2:
            return size - offset;
        default:
            return position;
    }
}
}  // namespace

void IFMemoryStream::Write(const void* bytes, UINT count) {
    // The sum is taken in 64 bits: after a bad seek position_ may be near 0xFFFFFFFF, and a 32-bit
    // sum would wrap to a small value that passes.
    if (std::uint64_t(position_) + count > size_ || (!writable_ && count))
        IMAGEFILE_THROW(L"attempt to write past the end of the file", "IFMemoryStream::Write");
    if (count) std::memcpy(writable_ + position_, bytes, count);
    position_ += count;
}

UINT IFMemoryStream::Read(void* destination, UINT count) {
    if (std::uint64_t(position_) + count > size_)
        IMAGEFILE_THROW(L"attempt to read past the end of the file", "IFMemoryStream::Read");
    if (count) std::memcpy(destination, data_ + position_, count);
    position_ += count;
    return count;
}

void IFMemoryStream::Seek(INT offset, INT origin) {
    // The position is a u32 as in the file formats; a negative target wraps to a huge
    // value, which the next read refuses.
    position_ = UINT(SeekTarget(position_, size_, offset, origin));
}

// --- file stream ---

IFCFileStream::IFCFileStream(const std::string& path) {
    platform::ReadableFile file;
    if (const int error = file.Open(path)) {
        std::wstring text = L"Failed to open image file " + Utf8ToWide(path) + L": " +
                            Utf8ToWide(platform::OpenErrorText(error));
        IMAGEFILE_THROW(text, "IFCFileStream::IFCFileStream");
    }
    // A size of exactly 0xFFFFFFFF is refused too; everything accepted fits size_.
    if (file.Size() >= 0xFFFFFFFFull) {
        std::wstring text = L"Failed to open image file " + Utf8ToWide(path) + L": the file is too large";
        IMAGEFILE_THROW(text, "IFCFileStream::IFCFileStream");
    }
    size_ = UINT(file.Size());
    fd_ = file.Release();
}

IFCFileStream::~IFCFileStream() {
    // fd_ is -1 once MapRead has closed the file, so it is not closed twice.
    if (fd_ >= 0) ::close(fd_);
}

void IFCFileStream::Write(const void*, UINT) {
    IMAGEFILE_THROW(L"attempt to write past the end of the file", "IFCFileStream::Write");
}

UINT IFCFileStream::Read(void* destination, UINT count) {
    // A position outside the file, even a negative one, reads as nothing; the caller sees it by
    // the short count.
    if (position_ < 0 || position_ >= std::int64_t(size_)) return 0;
    std::uint64_t available = std::uint64_t(size_) - std::uint64_t(position_);
    UINT wanted = UINT(std::min<std::uint64_t>(count, available));
    if (mapped_) {
        // Mapped: the file is closed and the view holds its bytes.
        std::memcpy(destination, mapping_.GetData() + position_, wanted);
        position_ += wanted;
        return wanted;
    }
    UINT done = 0;
    // pread may deliver less than asked or be interrupted by a signal, so it is repeated until the
    // count is met. An error or an early end leaves a short count.
    while (done < wanted) {
        ssize_t got = ::pread(fd_, static_cast<BYTE*>(destination) + done, wanted - done, position_ + done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += UINT(got);
    }
    position_ += done;
    return done;
}

void IFCFileStream::Seek(INT offset, INT origin) {
    position_ = SeekTarget(position_, size_, offset, origin);
}

UINT IFCFileStream::Tell() {
    return UINT(position_);
}

const BYTE* IFCFileStream::MapRead(UINT& size) {
    size = size_;
    // A second call returns the same view; an empty file gives null and size 0 without being
    // mapped.
    if (mapped_ || size_ == 0) return mapped_ ? mapping_.GetData() : nullptr;
    try {
        mapping_.Open(fd_);
    } catch (const win32::SystemError& e) {
        IMAGEFILE_THROW(Utf8ToWide(e.what()), "IFCFileStream::MapRead");
    }
    // The mapping keeps the file's contents; the file itself is closed.
    mapped_ = true;
    ::close(fd_);
    fd_ = -1;
    return mapping_.GetData();
}

// --- growable stream ---

void IFVectorStream::Write(const void* bytes, UINT count) {
    std::uint64_t end = std::uint64_t(position_) + count;
    if (end > 0xFFFFFFFFull)
        IMAGEFILE_THROW(L"attempt to write past the end of the file", "IFVectorStream::Write");
    // A write inside the data overwrites it. After a seek past the end, resize fills the gap with
    // zeros.
    if (end > bytes_.size()) bytes_.resize(end);
    if (count) std::memcpy(bytes_.data() + position_, bytes, count);
    position_ = UINT(end);
}

UINT IFVectorStream::Read(void* destination, UINT count) {
    if (std::uint64_t(position_) + count > bytes_.size())
        IMAGEFILE_THROW(L"attempt to read past the end of the file", "IFVectorStream::Read");
    if (count) std::memcpy(destination, bytes_.data() + position_, count);
    position_ += count;
    return count;
}

void IFVectorStream::Seek(INT offset, INT origin) {
    position_ = UINT(SeekTarget(position_, std::int64_t(bytes_.size()), offset, origin));
}
