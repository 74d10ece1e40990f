/*
 * Loads a file into a byte vector in one go and turns each error code from the file layer into a
 * CFileException carrying the native path.
 */
#include "showcore/FileBytes.h"

#include <cerrno>

#include "platform/ReadableFile.h"
#include "platform/archive/CArchive.h"
#include "support/PathName.h"

std::vector<BYTE> ReadWholeFile(const std::wstring& path) {
    const std::string native = NativePath(path);
    platform::ReadableFile file;
    if (const int error = file.Open(native)) throw CFileException(error, native, "Cannot open");
    // Checked before the vector is sized, so an oversized file allocates nothing.
    if (file.Size() > kMaxCarriedFileBytes) throw CFileException(EFBIG, native, "Cannot read");
    std::vector<BYTE> bytes(std::size_t(file.Size()));
    if (const int error = file.ReadExactly(bytes.data(), bytes.size()))
        throw CFileException(error, native, "Cannot read");
    return bytes;
}
