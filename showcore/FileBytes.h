#pragma once
// Whole files read into memory, for the records that carry a file's bytes inside a show
// (embedded media, a template's help file).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

// Files this large cannot be carried: a show file holds 32-bit byte counts.
inline constexpr std::uint64_t kMaxCarriedFileBytes = 0xFFFFFFFFu;

// The bytes of a regular file (program path form). Throws CFileException for a missing
// file, a folder, a FIFO or a device (refused without waiting), a file of 4 GiB or more, or
// a failed read.
std::vector<BYTE> ReadWholeFile(const std::wstring& path);
