#pragma once
// JpegBitmap: a picture kept compactly as the bytes of a JPEG stream with its width,
// height and the quality used to make it. The bytes are either the object's own or a
// vector of the caller's, which the caller keeps alive as long as the object and which
// the object never frees.

#include <string>
#include <vector>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "platform/archive/CArchive.h"
#include "platform/wintypes.h"

class JpegBitmap {
  public:
    // Own bytes, starting as 1,024 zero bytes.
    explicit JpegBitmap(int quality = 90);
    // The caller's bytes; quality 90.
    explicit JpegBitmap(std::vector<BYTE>* bytes);
    // A copy of an object with own bytes copies them; one over a caller's vector shares it.
    JpegBitmap(const JpegBitmap& other);
    JpegBitmap& operator=(const JpegBitmap& other);
    virtual ~JpegBitmap() = default;

    // Encodes the picture (8-bit as grey levels, other depths as colour) into the bytes in
    // use, as an abbreviated stream without tables when asked. On failure throws
    // verbose_exception "Jpeg compression error"; the bytes are then unspecified.
    virtual void FromWinBitmap(const WinBitmap& picture, int quality, bool abbreviated);
    // FromWinBitmap with the object's quality, through the virtual slot.
    JpegBitmap& Encode(const WinBitmap& picture);
    // Decodes into output (8-bit grey for one component, else 24-bit). On failure throws
    // verbose_exception "Error reading jpeg"; output keeps what was decoded into it.
    void ToWinBitmap(WinBitmap& output) const;
    // The program resource of that type name (any letter case) and number becomes the own
    // bytes and the bytes in use; false, with nothing changed, when there is none.
    bool LoadResource(const std::wstring& type, UINT id);

    std::vector<BYTE>& Bytes() { return *bytes_; }
    const std::vector<BYTE>& Bytes() const { return *bytes_; }
    int GetQuality() const { return quality_; }
    void SetQuality(int quality) { quality_ = quality; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    friend void StoreJpegBitmap(CArchive& ar, const JpegBitmap& bitmap);
    friend void LoadJpegBitmap(CArchive& ar, JpegBitmap& bitmap);

  protected:
    std::vector<BYTE>* bytes_;
    std::vector<BYTE> own_;
    int quality_ = 90;
    int width_ = 0;
    int height_ = 0;
};

// Archive form: u32 width, u32 height, the bytes as an archived byte vector. An archive in
// the wrong direction raises CArchiveException.
void StoreJpegBitmap(CArchive& ar, const JpegBitmap& bitmap);
void LoadJpegBitmap(CArchive& ar, JpegBitmap& bitmap);

// A picture decoded from a JpegBitmap, and the replacement of a picture by one.
WinBitmap WinBitmapFromJpeg(const JpegBitmap& jpeg);
WinBitmap& AssignJpeg(WinBitmap& picture, const JpegBitmap& jpeg);
