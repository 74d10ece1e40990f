#pragma once
// A small picture kept in a show file as JPEG colours (u32 width, u32 height, the JPEG
// bytes as a counted byte block; quality 90) followed by its alpha channel as a counted
// RCZ blob (empty when the picture has no alpha). The stored bytes are kept with the
// decoded picture, so that storing again writes exactly what was read.

#include <cstdint>
#include <vector>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "platform/archive/CArchive.h"

class StoredThumbnail {
  public:
    // Thumbnails are at most 160 x 160; a stored picture above this side is refused
    // before it is decoded.
    static constexpr int kMaxSide = 1024;

    const WinBitmap& Picture() const { return picture_; }
    bool IsEmpty() const { return picture_.IsEmpty(); }
    // A new picture; it is encoded when next stored.
    void SetPicture(const WinBitmap& picture);
    void SetPicture(WinBitmap&& picture);

    // The stored form: the JPEG record's width, height and bytes, and the alpha blob.
    struct Stored {
        DWORD width = 0;
        DWORD height = 0;
        std::vector<BYTE> jpeg;
        std::vector<BYTE> alpha;
    };
    // The stored form of the picture (encoded first when it is new).
    Stored GetStored() const;
    // Takes a stored form and decodes it, as Load does (with Load's failures).
    void SetStored(Stored stored);

    // An empty picture is stored as width 0, height 0 and no bytes.
    void Store(CArchive& ar) const;
    // A picture that cannot be decoded raises verbose_exception ("Error reading jpeg",
    // "Bad thumbnail"); an oversized one CArchiveException(badClass). The thumbnail is then
    // empty.
    void Load(CArchive& ar);

  private:
    void Encode() const;

    WinBitmap picture_;
    // The stored form of picture_, when it is known.
    mutable bool encoded_ = true;
    mutable DWORD width_ = 0;
    mutable DWORD height_ = 0;
    mutable std::vector<BYTE> jpeg_;
    mutable std::vector<BYTE> alpha_;
};
