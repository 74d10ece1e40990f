/*
 * Judges embedded and resource paths by form alone, looks other paths up on disk, and records
 * missing ones by address.
 */
#include "showcore/MissingFiles.h"

#include "showcore/MediaPath.h"
#include "support/PathName.h"

bool MediaFileExists(const std::wstring& path) {
    return IsEmbeddedPath(path) || IsResourcePath(path) || PathName(path).Exists();
}

void CollectMissingFile(std::wstring& path, MissingFileList& missing) {
    if (!MediaFileExists(path)) missing.push_back(&path);
}
