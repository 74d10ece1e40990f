#pragma once
// The JPEG bitmaps of movies: JpegBitmapSpoil encodes a WinBitmap with the movie encoder
// (4:2:0 YCbCr or grey, standard tables scaled to the object's quality, 16-bit tables
// allowed) into one complete JFIF stream, read through WinImageSourceSpoil.

#include "imaging/jpeg/JpegBmp.h"
#include "imaging/jpeg/JpegCompressor.h"

// Reads a WinBitmap (not owned) row by row from the top: pictures of up to 8 bits whose
// palette is the identity grey ramp as grey, every other picture as RGB.
class WinImageSourceSpoil : public JpegImageIn {
  public:
    explicit WinImageSourceSpoil(const WinBitmap* picture) : picture_(picture) {}
    void Start() override;
    void ReadRow(BYTE* const* planes) override;
    void Finish() override {}
    void Rewind() override { nextRow_ = 0; }
    const BYTE* NextRowBgr() override;

  private:
    const WinBitmap* picture_;
    int nextRow_ = 0;
    bool paletteNotGrey_ = false;
    WinBitmap converted_;  // depths read through 24 bits
};

class JpegBitmapSpoil : public JpegBitmap {
  public:
    using JpegBitmap::JpegBitmap;
    // Quality and abbreviated are not consulted: the object's quality is used and the stream
    // is always complete. When the call returns the bytes hold exactly one JFIF stream; on
    // failure it throws verbose_exception "Jpeg compression error" and leaves the bytes
    // empty (never a partial stream) and width and height 0.
    void FromWinBitmap(const WinBitmap& picture, int quality, bool abbreviated) override;
};
