#pragma once
// The movie encoder's compressor: turns an image source into one baseline JFIF stream
// (extended sequential when the quantisation needs 16-bit entries) of one interleaved
// scan, YCbCr with chroma halved both ways or a single grey component, quality-scaled
// standard tables. Only one strip of rows is held at a time.

#include <cstdint>
#include <memory>

#include "imaging/jpeg/JpegBitstream.h"

class JpegImage {
  public:
    virtual ~JpegImage() = default;
};

// Where the compressor reads a picture from: Start fills the description, ReadRow delivers
// the next row from the top as one row of width samples per component (R, G, B or grey).
class JpegImageIn : public JpegImage {
  public:
    virtual void Start() = 0;
    virtual void ReadRow(BYTE* const* planes) = 0;
    virtual void Finish() = 0;
    virtual void Rewind() = 0;
    // The next row as blue, green, red pixels when the source holds them so (one call in
    // place of ReadRow), else null.
    virtual const BYTE* NextRowBgr() { return nullptr; }

    int colorSpace = 0;  // 1 grey, 2 RGB
    int components = 0;
    int width = 0;
    int height = 0;
};

class JpegColorConvertFrom;

class JpegCompressor {
  public:
    JpegCompressor(int quality, bool forceBaseline);
    ~JpegCompressor();
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;

    // Rebuilds quantisation tables 0 and 1: entries 1..32767, or 1..255 when forced.
    void SetQuality(int quality, bool forceBaseline);
    // Writes the whole stream; nothing for a null source. Failures throw JpegException and
    // leave the partial stream in the destination.
    void Compress(JpegBitstream* destination, JpegImageIn* source);

    const uint16_t* QuantTable(int id) const { return quantTables_[id]; }

  private:
    JpegImageIn* source_ = nullptr;
    JpegBitstream* destination_ = nullptr;
    std::unique_ptr<JpegColorConvertFrom> converter_;
    int jpegColorSpace_ = 3;  // 3 YCbCr, 1 grey
    bool writeJfif_ = true;
    BYTE densityUnit_ = 0;
    WORD xDensity_ = 1, yDensity_ = 1;
    uint16_t quantTables_[4][64] = {};
};
