#pragma once
// Conversions between the program's wide text (std::wstring, UTF-32 here) and its narrow
// forms. The "ANSI code page" is Windows-1252 on every machine, so a file reads the same
// everywhere. Every conversion stops at the source's first NUL, like the system converter;
// characters the target cannot hold become '?' (ANSI) or U+FFFD (from broken UTF-8/UTF-16).

#include <string>
#include <string_view>

std::wstring ToWide(std::string_view ansi);
std::wstring ToWide(const char* ansi);
std::string ToNarrow(std::wstring_view wide);
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

// UTF-16 code units as stored in files and archives; characters outside the BMP become
// surrogate pairs. Unlike the functions above these keep embedded NULs, and the code points
// that stand for the bytes of a file name that is not UTF-8 (utf8::DecodeName), so a show
// names such a file again when it is read back.
std::u16string WideToUtf16(std::wstring_view wide);
std::wstring Utf16ToWide(std::u16string_view utf16);
