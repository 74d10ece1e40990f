#pragma once
// printf-style formatting into standard strings, with the Windows meaning of the format
// codes on every platform: in a wide format %s and %c take wide text, %S/%hs and %C/%hc
// narrow; in a narrow format it is the other way round (%S/%ls wide). 'l' is 32 bits and
// I64 is 64 bits, as on Windows. %n is never honoured. Output length is unlimited.

#include <cstdarg>
#include <string>

std::string FormatNarrowString(const char* format, ...);
std::wstring FormatString(const wchar_t* format, ...);
// Formats into target, which is resized to exactly the result.
void FormatStringTo(std::wstring& target, const wchar_t* format, ...);

std::string FormatNarrowStringV(const char* format, va_list args);
std::wstring FormatStringV(const wchar_t* format, va_list args);
