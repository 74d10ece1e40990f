#pragma once
// The JPEG codec's encoder: writes a picture held in memory as one baseline JFIF stream
// (8-bit, one interleaved scan, no chroma subsampling, a restart marker after every MCU row,
// the standard tables scaled to the quality), or as an abbreviated stream that names its
// quality in a "NOTAB" APP0 segment instead of carrying the tables.
//
// The output goes into a byte vector that grows as the stream needs it. Failures are
// IppJpeg::Error (or IppJpegBase::IppError); the vector then holds a partial stream.

#include <memory>
#include <vector>

#include "imaging/jpeg/IppJpeg.h"

class IppJpegE : public IppJpegBase {
  public:
    struct HuffmanTable : HuffmanTableBase {
        primitives::jpeg::HuffmanEncodeTable table;
    };

    IppJpegE() = default;

    // Keeps the description (the pixels stay the caller's and must outlive Encode); grey
    // stays grey, RGB and BGR become YCbCr, CMYK becomes YCCK.
    void SetSource(const JpegImageParams& source);
    void SetQuality(int quality) { quality_ = quality; }
    void SetAbbreviated(bool abbreviated) { abbreviated_ = abbreviated; }
    // Writes the stream from the start of out, growing it as needed; returns its length.
    // out's size is at least the length afterwards (bytes past it are unspecified).
    int Encode(std::vector<BYTE>& out);

  private:
    void ConvertBand(int band, int rows);
    void WriteHeaders(std::vector<BYTE>& out) const;

    int srcWidth_ = 0, srcHeight_ = 0, srcChannels_ = 0, srcColor_ = JC_UNKNOWN;
    int srcStep_ = 0;
    const BYTE* srcPixels_ = nullptr;
    bool bottomUp_ = false;
    int quality_ = 75;
    bool abbreviated_ = false;
    int width_ = 0, height_ = 0, componentCount_ = 0;
    int jpegColor_ = JC_YCBCR;
    int restartInterval_ = -1;
    int mcusPerRow_ = 0, mcuRows_ = 0, paddedWidth_ = 0;
    Component components_[4];
    QuantTable quantTables_[2];
    primitives::jpeg::ForwardQuantTable forward_[2];
    HuffmanTable dcTables_[2], acTables_[2];
};

// The owning handle through which the system encodes.
class IppJpegEncoder {
  public:
    IppJpegEncoder() = default;
    virtual ~IppJpegEncoder() = default;
    void Create(const JpegImageParams& source);
    void SetQuality(int quality);
    void SetAbbreviated();
    // Writes the stream into buffer (grown as needed); size receives its length.
    void Encode(std::vector<BYTE>& buffer, int& size);

  private:
    std::unique_ptr<IppJpegE> encoder_;
};
