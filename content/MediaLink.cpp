/*
 * Recognises and builds embedded-file paths, tests whether a media file is missing and opens
 * pictures by path. EmbeddedFileIdOf undoes MakeEmbeddedPath and also serves the missing-file
 * test, so the two must agree on the prefix and the separator after the id.
 */
#include "content/MediaLink.h"

#include <cwctype>

#include "Libraries/ImageFile/CameraInfo.h"
#include "Libraries/ImageFile/WinBitmapFile.h"
#include "support/PathName.h"

namespace {
const std::wstring kEmbedded = L"*\\Embedded\\";
const std::wstring kResource = L"*\\Res\\";
}  // namespace

ArchiveDocument* ArchiveDocumentOf(CArchive&) {
    return nullptr;
}

std::wstring StoredMediaPath(CArchive& ar, const std::wstring& path) {
    ArchiveDocument* document = ArchiveDocumentOf(ar);
    if (document && (document->EmbedsFiles() || EmbeddedFileIdOf(path) != 0))
        return document->EmbedFile(path);
    return path;
}

UINT EmbeddedFileIdOf(const std::wstring& path) {
    if (path.compare(0, kEmbedded.size(), kEmbedded) != 0) return 0;
    unsigned long long id = 0;
    std::size_t i = kEmbedded.size();
    for (; i < path.size() && std::iswdigit(path[i]); ++i) {
        id = id * 10 + unsigned(path[i] - L'0');
        // Checked after each digit, so a long run of digits cannot wrap round to a valid id:
        // 4294967296 gives 0.
        if (id > 0xFFFFFFFFull) return 0;
    }
    return i < path.size() && path[i] == L'\\' ? UINT(id) : 0;
}

std::wstring MakeEmbeddedPath(UINT id, const std::wstring& path) {
    return kEmbedded + std::to_wstring(id) + L"\\" + PathName(path).GetFileName();
}

bool IsMissingMediaFile(const std::wstring& path) {
    // A path with the embedded prefix but no valid id counts as an ordinary file and is looked for
    // on disk.
    if (path.empty() || EmbeddedFileIdOf(path) != 0 || path.compare(0, kResource.size(), kResource) == 0)
        return false;
    return !PathName(path).Exists();
}

void LoadMediaPicture(WinBitmap& picture, const std::wstring& path, CameraInfo* camera) {
    LoadImageFileFromPath(picture, path, camera);
}

void ExpandSlideText(std::wstring&, const TextVariableSlide*) {}
