#pragma once
// The text routines of web publishing: file names a web server serves as typed, folder
// texts with one kind of separator, and the question before files are overwritten.

#include <string>
#include <vector>

// The name with every character that does not belong in a web file name (blanks, URL
// delimiters, quotes and '&') replaced by '_'.
std::wstring MakeWebName(const std::wstring& name);

// Trims runs of separators ('/', '\') and spaces at both ends (at the start only spaces
// unless trimLeading) and turns every run of separators and spaces that holds a separator into one
// separator character.
std::wstring NormalizeSeparators(const std::wstring& text, wchar_t separator, bool trimLeading);

// The overwrite question over the names, or empty when there are none: the message, then
// the names one a line; after the 22nd a line saying how many more there are.
std::wstring FormatOverwriteQuestion(const std::wstring& message, const std::vector<std::wstring>& names);
