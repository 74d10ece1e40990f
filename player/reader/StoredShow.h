#pragma once
// Reading the show stored at the end of a self-playing program: the program image, a u32
// flags word, the stored file records (u32 size of the rest, u16 name bytes, UTF-16 name
// with its NUL, data) and the 8-byte trailer ("TRVR", u32 offset of the flags word), all
// little-endian, as support's SFXFile writes them.
//
// The stored bytes are outside input: every length is checked against the bytes that lie
// before the trailer, a stored name must be a plain file name (no folder in it, not "." or
// ".."), and a file is created only when its name is new in the folder (never replacing
// the movie with a later record of the same name, never following a link). Any of these
// ends the reading with StoredShowError; the caller then removes the whole folder.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/archive/CArchive.h"
#include "support/Exceptions.h"

namespace player {

// A stored show that cannot be read as written: lengths that lie, a name that is not a
// plain file name, a name stored twice.
class StoredShowError : public verbose_exception {
  public:
    using verbose_exception::verbose_exception;
};

class StoredShowReader {
  public:
    // path: the program file (native form). Throws CFileException when it cannot be opened.
    explicit StoredShowReader(const std::string& path);

    // True when the last 8 bytes are a trailer; the position is then the flags word.
    // A trailer whose offset points outside the file throws StoredShowError.
    bool FindPayload();
    std::uint32_t ReadFlags();
    // Reads the record at the current position and writes its data into folder (native
    // form, an existing folder); returns the new file's path.
    std::string ExtractFile(const std::string& folder);
    // Every record up to the trailer, in stored order.
    std::vector<std::string> ExtractAll(const std::string& folder);

  private:
    void ReadExact(void* buffer, std::size_t count, const char* where);

    std::string path_;
    CFileStream file_;
    std::uint64_t trailerStart_ = 0;
};

// True when name can be used as it is as a file name inside a folder.
bool IsPlainFileName(const std::string& name);

}  // namespace player
