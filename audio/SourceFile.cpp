#include "audio/SourceFile.h"

#include <sys/stat.h>

#include <cerrno>

#include "support/StringConvert.h"

int SourceFile::Open(const std::wstring& path) {
    Close();
    const std::string narrow = WideToUtf8(path);
    errno = 0;
    std::FILE* f = std::fopen(narrow.c_str(), "rb");
    if (!f) return errno ? errno : ENOENT;
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        std::fclose(f);
        return error;
    }
    file_ = f;
    size_ = std::uint64_t(st.st_size);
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
    return file_ && offset <= std::uint64_t(INT64_MAX) && fseeko(file_, off_t(offset), SEEK_SET) == 0;
}
