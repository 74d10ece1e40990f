/*
 * Remembers size, thumbnail and rotation for each picture path, and holds the option that decides
 * how file names are shown. Lookup searches the entries and on a miss passes the result of Read to
 * Add. Read touches no shared entries, so a worker can decode and leave Add to the user-interface
 * thread.
 */
#include "content/PictureInfoCache.h"

#include <list>
#include <memory>

#include "Libraries/ImageFile/CameraInfo.h"
#include "Libraries/ImageFile/WinBitmapFile.h"
#include "showcore/MediaStreams.h"
#include "support/PathName.h"

namespace {

// A list keeps every entry in place while others are added.
std::list<PictureInfo>& Entries() {
    static std::list<PictureInfo> entries;
    return entries;
}

bool showFileExtensions = false;

}  // namespace

const PictureInfo& PictureInfoCache::Lookup(const std::wstring& path) {
    for (const PictureInfo& entry : Entries())
        if (entry.path == path) return entry;
    // Read finishes before Add starts, so an exception leaves the list unchanged.
    return Add(Read(path));
}

PictureInfo PictureInfoCache::Read(const std::wstring& path) {
    PictureInfo entry;
    entry.path = path;
    CameraInfo camera;
    WinBitmap picture;
    TrevoltImageFileStream stream(path);
    LoadImageFile(picture, stream, PathName(path).GetExtensionLower(), &camera);
    if (picture.GetAlphaMode() != 0) picture.UnpremultiplyAlpha();
    // The size must be taken before FitInPlace, which changes the picture to thumbnail size.
    entry.width = picture.Width();
    entry.height = picture.Height();
    picture.FitInPlace(kThumbnailSide, kThumbnailSide,
                       WinBitmap::Fit8IfGrey | WinBitmap::Fit24 | WinBitmap::Fit32);
    entry.thumbnail = std::move(picture);
    entry.rotation = RotationFromOrientation(camera.orientation);
    return entry;
}

const PictureInfo& PictureInfoCache::Add(PictureInfo info) {
    // Checked again because another entry for the path may have been added while this one was
    // being read; replacing it would break references already handed out.
    for (const PictureInfo& entry : Entries())
        if (entry.path == info.path) return entry;
    Entries().push_back(std::move(info));
    return Entries().back();
}

void PictureInfoCache::Clear() {
    // Ends every reference that Lookup or Add has returned.
    Entries().clear();
}

std::size_t PictureInfoCache::Size() {
    return Entries().size();
}

std::int32_t RotationFromOrientation(std::int32_t orientation) {
    // Mirrored codes share the turn of their plain partner, and the mirroring is dropped: 5 and 6
    // both give 1.
    switch (orientation) {
        case 3:
        case 4:
            return 2;
        case 5:
        case 6:
            return 1;
        case 7:
        case 8:
            return 3;
        default:
            return 0;
    }
}

void SetShowFileExtensions(bool show) {
    showFileExtensions = show;
}

bool GetShowFileExtensions() {
    return showFileExtensions;
}

std::wstring PathFileName(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (!showFileExtensions) {
        // Only the name is searched, so a dot in a folder does no harm: "v1.2\photo" stays
        // "photo". Just the last extension goes: "a.tar.gz" becomes "a.tar", and ".jpg" becomes
        // empty.
        const std::size_t dot = name.rfind(L'.');
        if (dot != std::wstring::npos) name.erase(dot);
    }
    return name;
}

RECT OffsetRectCopy(const RECT& rect, int dx, int dy) {
    return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}
