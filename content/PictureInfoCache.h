#pragma once
// The program-wide cache of what adding and listing pictures needs of each picture file:
// pixel size, a thumbnail fitted into 160 x 160 and the rotation the camera recorded.
// The first request for a path decodes the picture; later ones are answered from memory.
// User-interface thread only (but Read); nothing is locked.

#include <cstdint>
#include <string>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "platform/wintypes.h"

struct PictureInfo {
    std::wstring path;       // media path, the key (compared exactly)
    std::int32_t width = 0;  // pixels as decoded (not turned)
    std::int32_t height = 0;
    WinBitmap thumbnail;  // fitted into kThumbnailSide x kThumbnailSide
    // 0 none, 1 a quarter turn, 2 a half turn, 3 three quarters.
    std::int32_t rotation = 0;
};

class PictureInfoCache {
  public:
    static constexpr int kThumbnailSide = 160;

    // The entry of the path, made on first request. It stays valid until Clear. A picture
    // that cannot be read passes the image library's exception on and adds nothing, so
    // the next request tries again.
    static const PictureInfo& Lookup(const std::wstring& path);
    // The entry Lookup would make for the path, read without touching the cache: for worker
    // threads. Throws as Lookup does.
    static PictureInfo Read(const std::wstring& path);
    // Takes an entry read elsewhere; when the path has one already, that one stays and is
    // returned.
    static const PictureInfo& Add(PictureInfo info);
    static void Clear();
    static std::size_t Size();
};

// The rotation of an Exif orientation code: 2 -> 0, 3 and 4 -> 2, 5 and 6 -> 1, 7 and
// 8 -> 3, anything else 0.
std::int32_t RotationFromOrientation(std::int32_t orientation);

// Whether displayed file names keep their extension (an application option, initially off).
void SetShowFileExtensions(bool show);
bool GetShowFileExtensions();
// The part of the path after its last separator ('\\' or '/'), without the part from its
// last dot on unless extensions are shown.
std::wstring PathFileName(const std::wstring& path);

// A copy of the rectangle moved by (dx, dy).
RECT OffsetRectCopy(const RECT& rect, int dx, int dy);
