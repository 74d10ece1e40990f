#pragma once
// Writer of self-playing containers: a player program image, a u32 flags word, stored
// files, and an 8-byte trailer ("TRVR", u32 offset of the flags word). All integers are
// little-endian. Each stored file is: u32 size of the rest of the entry (2 + name bytes +
// data bytes), u16 name bytes ((UTF-16 length + 1) x 2), the UTF-16LE name with its NUL,
// the data.
//
// The file is written under a temporary name beside the target; Commit renames it into
// place as a program: mode 0777 less the umask (0755 under the usual 022). Destroyed
// without Commit it leaves nothing.
// Every failure throws CFileException (the target is untouched then); a name or file too
// large for the format's 16- and 32-bit sizes is refused with EFBIG before anything of the
// entry is written.

#include <string>
#include <vector>

#include "platform/archive/CArchive.h"
#include "platform/Win32Types.h"

constexpr DWORD SFXFlagFullScreen = 0x01;
constexpr DWORD SFXFlagCloseAtEnd = 0x02;
constexpr DWORD SFXFlagIcon = 0x10;

class SFXFile : public CFileStream {
  public:
    // path in the program's backslash form.
    explicit SFXFile(const std::wstring& path);

    // Writes the image at the current position and remembers the position after it.
    void WriteImage(const std::vector<BYTE>& image);
    // The flags word, written right after the image (a plain u32 write).
    void WriteFlags(DWORD flags);
    // One entry holding the content of the file at path (program form).
    void WriteFileEntry(const std::wstring& name, const std::wstring& path);
    void WriteEntry(const std::wstring& name, const std::vector<BYTE>& data);
    void WriteTrailer();
    // Flushes, renames into place and makes the file executable (0777 less the umask).
    void Commit();

  private:
    void WriteEntryHeader(const std::wstring& name, QWORD dataBytes, const std::string& source);
    void WriteU32(DWORD value);

    std::string nativePath_;
    DWORD flagsOffset_ = 0;
};
