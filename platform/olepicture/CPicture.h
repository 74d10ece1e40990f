#pragma once
// The picture object that GIF and WMF pictures are loaded through: it decodes a GIF (its
// first frame, on the logical screen) or renders a placeable WMF, and keeps the result as
// an opaque 32-bit image of its size in pixels at 96 dots per inch. Its natural size is
// kept in HIMETRIC units (0.01 mm), as the system's picture objects report it.
//
// A metafile is drawn at most kMaxDrawnSide pixels on its longer side (scaled down, its
// proportions kept): its header may claim any size, and the drawing costs time and memory
// by the pixel. Its image is then smaller than GetSizeInPixels says. Likewise a GIF whose
// logical screen is over 16 Mpixels and more than four times its first frame is the frame
// alone: the rest would be background that no data pay for.
//
// A GIF shown much smaller than it is may be drawn reduced: at 1/2, 1/4 or 1/8 of its size,
// each pixel the mean of those it covers, its rows summed as they are decoded, so that time
// goes by the pixels decoded and memory by the pixels drawn. Its size can also be read from
// its headers alone, without decoding its pixels.
//
// Load treats its bytes as hostile: it checks every size against the bytes present and
// against the picture cap before allocating, and returns false for anything it cannot
// read, with the reason in FailureText; it never throws for bad data.

#include <QImage>
#include <string>

#include "platform/wintypes.h"

class CPicture {
  public:
    // The longest side, in pixels, a metafile is drawn at.
    static constexpr int kMaxDrawnSide = 2048;

    CPicture() = default;
    virtual ~CPicture() { Release(); }
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    // Loads a GIF or a placeable WMF from memory; true on success. On failure the object
    // is empty and FailureText says why. A GIF is drawn at 1 / reduction of its size (1, 2,
    // 4 or 8; its image's sides rounded up); a metafile as ever.
    bool Load(const BYTE* bytes, UINT length, int reduction = 1);
    // The size in pixels a GIF loads at (reduction 1), from its headers up to its first
    // frame's; false, with FailureText, for bytes that are not a GIF or whose headers Load
    // would refuse. A picture over the cap ("the GIF picture is too large") gives its size
    // all the same; headers that end before the first frame's give (0, 0).
    bool MeasureGif(const BYTE* bytes, UINT length, SIZE& size);
    // Why the last Load failed, in a few words ("" after a success).
    const std::wstring& FailureText() const { return failure_; }
    // The size in pixels for a device of the given resolution (dots per inch); (0, 0)
    // when empty.
    SIZE GetSizeInPixels(int logPixelsX = 96, int logPixelsY = 96) const;
    void Release();
    bool IsEmpty() const { return image_.isNull(); }

    // The HIMETRIC size.
    LONG Width() const { return himetricWidth_; }
    LONG Height() const { return himetricHeight_; }
    // The picture as an opaque image (QImage::Format_RGB32); select it into a memory device
    // context to draw from it. Null when empty. Its size is the picture's size in pixels,
    // or less for a metafile drawn at the bounded size.
    QImage* GetImage() { return image_.isNull() ? nullptr : &image_; }

  private:
    bool LoadGif(const BYTE* bytes, UINT length, int reduction);
    bool LoadWmf(const BYTE* bytes, UINT length);
    // Records the reason of a failed load; returns false.
    bool Fail(std::wstring reason);

    QImage image_;
    LONG himetricWidth_ = 0;
    LONG himetricHeight_ = 0;
    std::wstring failure_;
};

// Windows' MulDiv: a * b / c rounded to the nearest integer, -1 when c is 0.
int MulDiv(int a, int b, int c);
