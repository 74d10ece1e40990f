/*
 * Opens a file through platform::ReadableFile, keeps it as a stdio stream and serves reads and
 * seeks from it; a failed Open leaves the object closed with size 0.
 */
#include "audio/SourceFile.h"

#include <cerrno>

#include "platform/ReadableFile.h"
#include "support/PathName.h"

int SoundOpenErrorCode(int error) {
    if (error == ENOENT || error == ENOTDIR) return 2;
    if (error == EISDIR || error == platform::kNotRegularFile) return 5;
    if (error == EACCES || error == EPERM) return 3;
    return 1;
}

int SourceFile::Open(const std::wstring& path) {
    Close();
    platform::ReadableFile file;
    if (const int error = file.Open(NativePath(path))) return error;
    const std::uint64_t size = file.Size();
    std::FILE* f = file.ReleaseToStdio();
    if (!f) return errno;
    file_ = f;
    size_ = size;
    return 0;
}

void SourceFile::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    size_ = 0;
}

std::size_t SourceFile::Read(void* buffer, std::size_t bytes) {
    if (!file_ || bytes == 0) return 0;
    return std::fread(buffer, 1, bytes, file_);
}

bool SourceFile::Seek(std::uint64_t offset) {
    // Offsets above INT64_MAX are refused first, since they would turn negative in a signed 64-bit
    // off_t; a closed file also gives false.
    return file_ && offset <= std::uint64_t(INT64_MAX) && fseeko(file_, off_t(offset), SEEK_SET) == 0;
}
