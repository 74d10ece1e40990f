#pragma once
// The missing-file list of a show being read: references to the media path fields inside
// the document's records whose files do not exist. The search that follows reading writes
// a found path straight into the record through its entry, so the list must not outlive
// the records.

#include <string>
#include <vector>

using MissingFileList = std::vector<std::wstring*>;

// False for a path whose file is not on disk; embedded and resource paths always exist.
bool MediaFileExists(const std::wstring& path);

// Appends the path field when its file does not exist.
void CollectMissingFile(std::wstring& path, MissingFileList& missing);
