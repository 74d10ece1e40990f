#pragma once
// Media paths: how a show names each picture, movie and sound. A media path is a file on
// disk, a file embedded in the current show ("*\Embedded\<id>\<name>") or a picture among
// the program's resources ("*\Res\<type>\<id>"). Paths are in the program's backslash form.

#include <string>

#include "platform/wintypes.h"

inline constexpr wchar_t kEmbeddedPrefix[] = L"*\\Embedded";
inline constexpr wchar_t kResourcePrefix[] = L"*\\Res";

// The id of the embedded file a path names: the decimal title of the path's folder when
// the folder above it is exactly "*\Embedded"; 0 otherwise (ids start at 1).
UINT EmbeddedFileId(const std::wstring& path);
// "*\Embedded\<id>\<file name part of path>".
std::wstring EmbeddedFilePath(UINT id, const std::wstring& path);
// True when the folder above the path's folder is exactly the prefix.
bool IsEmbeddedPath(const std::wstring& path);
bool IsResourcePath(const std::wstring& path);
// The leading decimal digits of a text as a number; 0 without digits or when the digits
// do not fit in 32 bits.
UINT LeadingDecimal(const std::wstring& text);
