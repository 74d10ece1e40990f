/*
 * Writes the container in one forward pass on top of CFileStream. The calls must follow the file's
 * layout: WriteImage, WriteFlags, the entries, WriteTrailer, then Commit. WriteImage remembers
 * where the flags word will start, and WriteTrailer stores that offset at the end of the file.
 */
#include "support/SFXFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/ByteOrder.h"
#include "platform/NewFileMode.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {
constexpr std::size_t CopyPiece = 65536;
}

SFXFile::SFXFile(const std::wstring& path)
    : CFileStream(NativePath(path), modeWrite), nativePath_(NativePath(path)) {}

void SFXFile::WriteU32(DWORD value) {
    BYTE bytes[4];
    byteorder::StoreLE32(bytes, value);
    Write(bytes, 4);
}

void SFXFile::WriteImage(const std::vector<BYTE>& image) {
    Write(image.data(), image.size());
    std::uint64_t position = GetPosition();
    // The trailer has 32 bits for this offset, so a larger position is refused before the cast
    // could cut it.
    if (position > 0xFFFFFFFFu) throw CFileException(EFBIG, nativePath_, "Cannot store");
    flagsOffset_ = DWORD(position);
}

void SFXFile::WriteFlags(DWORD flags) {
    WriteU32(flags);
}

void SFXFile::WriteEntryHeader(const std::wstring& name, QWORD dataBytes, const std::string& source) {
    std::u16string units = WideToUtf16(name);
    // The added unit is the NUL: a.txt has 5 units and 12 name bytes, so with 100 data bytes the
    // size word holds 2 + 12 + 100 = 114.
    QWORD nameBytes = (QWORD(units.size()) + 1) * 2;
    if (nameBytes > 0xFFFF || 2 + nameBytes + dataBytes > 0xFFFFFFFFu)
        throw CFileException(EFBIG, source, "Cannot store");
    WriteU32(DWORD(2 + nameBytes + dataBytes));
    std::vector<BYTE> header;
    byteorder::AppendLE16(header, WORD(nameBytes));
    for (char16_t u : units) byteorder::AppendLE16(header, u);
    header.insert(header.end(), {0, 0});
    Write(header.data(), header.size());
}

void SFXFile::WriteEntry(const std::wstring& name, const std::vector<BYTE>& data) {
    WriteEntryHeader(name, data.size(), WideToUtf8(name));
    if (!data.empty()) Write(data.data(), data.size());
}

void SFXFile::WriteFileEntry(const std::wstring& name, const std::wstring& path) {
    std::string source = NativePath(path);
    CFileStream in(source, CFileStream::modeRead);
    QWORD length = in.GetLength();
    WriteEntryHeader(name, length, source);
    // Exactly the announced bytes: a file that shrank meanwhile would leave the entry size
    // wrong and every later entry unreadable.
    std::vector<BYTE> buffer(CopyPiece);
    QWORD left = length;
    while (left > 0) {
        // Each read is capped at what is left, so a file that grew is cut off at length.
        std::size_t n = in.Read(buffer.data(), std::size_t(std::min<QWORD>(left, CopyPiece)));
        if (n == 0) throw CFileException(EIO, source, "File changed while reading");
        Write(buffer.data(), n);
        left -= n;
    }
}

void SFXFile::WriteTrailer() {
    Write("TRVR", 4);
    WriteU32(flagsOffset_);
}

void SFXFile::Commit() {
    CFileStream::Commit();
    // nativePath_ names the new file only after the base Commit has renamed it into place, so the
    // mode is set last.
    if (chmod(nativePath_.c_str(), NewFileMode(0777)) != 0)
        throw CFileException(errno, nativePath_, "Cannot make executable");
}
