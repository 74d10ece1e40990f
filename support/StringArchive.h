#pragma once
// Standard strings and byte vectors in the class library's string archive format:
// an optional Unicode tag (FF FE FF), a length of 1, 3 or 7 bytes (FF + u16, FF FFFF + u32),
// then narrow bytes (ANSI) or UTF-16LE code units. Either kind reads into either type.
// A length or count larger than the bytes left in the archive is refused with
// CArchiveException(badClass) before anything is allocated.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/archive/CArchive.h"

struct StringLength {
    std::uint32_t length = 0;  // characters (code units)
    bool unicode = false;
};

void WriteStringLength(CArchive& ar, std::uint32_t length, bool unicode);
StringLength ReadStringLength(CArchive& ar);

CArchive& operator<<(CArchive& ar, const std::string& s);
CArchive& operator<<(CArchive& ar, const std::wstring& s);
CArchive& operator>>(CArchive& ar, std::string& s);
CArchive& operator>>(CArchive& ar, std::wstring& s);

// u32 count, then the bytes. Reading a count of 0 leaves the vector as it was.
CArchive& operator<<(CArchive& ar, const std::vector<BYTE>& v);
CArchive& operator>>(CArchive& ar, std::vector<BYTE>& v);
