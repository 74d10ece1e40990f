/*
 * Loads a regular file whole into memory and reports a failed lookup, another kind of file, an
 * excessive size or a short read as CFileException.
 */
#include "document/core/FileBytes.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/archive/CArchive.h"
#include "support/PathName.h"

std::vector<BYTE> ReadWholeFile(const std::wstring& path) {
    const std::string native = NativePath(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) throw CFileException(errno, native, "Cannot open");
    if (!S_ISREG(st.st_mode)) throw CFileException(EISDIR, native, "Cannot open");
    // Checked before the vector is allocated; a size equal to the limit passes.
    if (std::uint64_t(st.st_size) > kMaxCarriedFileBytes) throw CFileException(EFBIG, native, "Cannot read");
    CFileStream file(native, CFileStream::modeRead);
    std::vector<BYTE> bytes(std::size_t(st.st_size));
    if (file.Read(bytes.data(), bytes.size()) != bytes.size())
        throw CFileException(EIO, native, "Cannot read");
    return bytes;
}
