#pragma once
// Windows file attributes computed from the file system's own data.

#include <sys/stat.h>

#include <string>

#include "platform/Win32Types.h"

// The file attributes the folder routines and file searches report. On this system a name
// beginning with '.' is hidden, and sockets, pipes and devices are system files.
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
// A symbolic link; a link to a folder also carries FILE_ATTRIBUTE_DIRECTORY.
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;

// The attributes of an entry from its lstat data; targetIsFolder says a symbolic link
// points at a folder.
DWORD FileAttributesOf(const std::string& name, const struct stat& linkStat, bool targetIsFolder);

// A time of the file system as a Windows file time: 100-ns ticks since 1601-01-01 UTC.
QWORD FileTimeOf(const struct timespec& time);
