#pragma once
// Small text routines for what the user sees: thousands separators, picture time stamps,
// shortened texts, decimal numbers.

#include <string>

// The decimal text with ',' between groups of three digits, the sign in front.
std::wstring FormatThousands(long long value);

// A picture's "YYYY:MM:DD HH:MM:SS" stamp (fields read at positions 0, 5, 8, 11, 14, 17)
// taken as local time and formatted with the strftime-style format. Empty for an empty
// stamp, a field out of range (month 13, 31 April, hour 24...), or a result longer than
// 127 characters.
std::wstring FormatTimeStamp(const char* stamp, const wchar_t* format);

// A text longer than n characters becomes "..." and its last n - 3 characters. For n
// below 3 the result is the first n characters of "...".
std::wstring AbbreviateLeft(const std::wstring& text, unsigned n);

// Appends the signed decimal text of value and returns text.
std::wstring& AppendDecimal(std::wstring& text, int value);
