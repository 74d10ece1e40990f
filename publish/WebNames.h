#pragma once
// The text routines of web publishing: file names a web server serves as typed, folder
// texts with one kind of separator, and the question before files are overwritten.

#include <string>
#include <vector>

// The name with every character that does not belong in a web file name (blanks, URL
// delimiters, quotes, '&' and control characters) replaced by '_'.
std::wstring MakeWebName(const std::wstring& name);

// Empty when the name may name a published page or movie file; otherwise the message that
// refuses it, stating the rule: a web file name is not "." or "..", and holds no control
// character (a line break would pass into the file's name, a NUL would cut it short).
std::wstring WebFileNameProblem(const std::wstring& name);

// The text with each control character (C0, DEL, C1, the Unicode line and paragraph
// separators and the marks and overrides of the text's direction) written as an escape
// ("\x0D", "\u202E"), so that a name from outside shows on one line, in its own order, as
// what it is.
std::wstring EscapeControlCharacters(const std::wstring& text);

// Trims runs of separators ('/', '\') and spaces at both ends (at the start only spaces
// unless trimLeading) and turns every run of separators and spaces that holds a separator into one
// separator character.
std::wstring NormalizeSeparators(const std::wstring& text, wchar_t separator, bool trimLeading);

// The overwrite question over the names, or empty when there are none: the message, then
// the names one a line; after the 22nd a line saying how many more there are.
std::wstring FormatOverwriteQuestion(const std::wstring& message, const std::vector<std::wstring>& names);
