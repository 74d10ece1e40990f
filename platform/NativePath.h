#pragma once
// The two forms of a file path: the program's (wide, backslash separators), kept in memory
// and in documents, and the file system's (bytes, '/'). Every path that reaches the system
// goes through NativePath, every name that comes from it through FromNativePath; both
// separators are taken on the way out, so a path in either form reaches the same file. A
// name that is not UTF-8 keeps its bytes (utf8::DecodeName), so it is found again. A literal
// backslash in a file name therefore cannot be expressed.

#include <string>

// The path as the file system takes it: '/' separators, UTF-8 with the bytes of names that
// are not UTF-8 written back. Ends at the first NUL, which no file name holds.
std::string NativePath(const std::wstring& path);
// A file-system path in the program's form.
std::wstring FromNativePath(const std::string& path);
