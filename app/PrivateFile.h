#pragma once
// A file only its owner may read: written to a private temporary file beside the target,
// synced and renamed into place, so it is there whole or not at all. A missing folder is
// made (the last level owner-only).

#include <string>
#include <vector>

#include "platform/wintypes.h"

// path is a file-system path (UTF-8, '/'). Throws CFileException.
void WritePrivateFile(const std::string& path, const std::vector<BYTE>& bytes);
