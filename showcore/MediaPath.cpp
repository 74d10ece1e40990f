/*
 * Sorts media paths by the folder two levels up and converts between embedded paths and their ids.
 */
#include "showcore/MediaPath.h"

#include "support/PathName.h"

namespace {

bool GrandFolderIs(const std::wstring& path, const wchar_t* prefix) {
    return PathName(path).GetParentFolder() == prefix;
}

}  // namespace

UINT LeadingDecimal(const std::wstring& text) {
    std::uint64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') break;
        value = value * 10 + std::uint64_t(c - L'0');
        // Tested after each digit, so the 64-bit value cannot wrap however long the text;
        // 4294967296 gives 0.
        if (value > 0xFFFFFFFFu) return 0;
    }
    return UINT(value);
}

bool IsEmbeddedPath(const std::wstring& path) {
    return GrandFolderIs(path, kEmbeddedPrefix);
}

bool IsResourcePath(const std::wstring& path) {
    return GrandFolderIs(path, kResourcePrefix);
}

UINT EmbeddedFileId(const std::wstring& path) {
    const PathName name(path);
    if (name.GetParentFolder() != kEmbeddedPrefix) return 0;
    // For "*\Embedded\7\logo.png" the folder is "*\Embedded\7", its title "7" and the id 7.
    return LeadingDecimal(PathName(name.GetFolder()).GetTitle());
}

std::wstring EmbeddedFilePath(UINT id, const std::wstring& path) {
    return std::wstring(kEmbeddedPrefix) + L"\\" + std::to_wstring(id) + L"\\" + PathName(path).GetFileName();
}
