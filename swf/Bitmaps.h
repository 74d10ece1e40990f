#pragma once
// Bitmap definitions: DefineBitsJPEG2 (JPEG data), DefineBitsJPEG3 (JPEG data with a
// zlib-compressed alpha channel) and DefineBitsLossless2 (32-bit pixels with alpha). JPEG
// and alpha bytes are held by reference and must stay valid until the movie has been
// written; lossless pixels are compressed at once into a buffer the tag owns. Every
// bitmap tag uses the long tag header.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/Tag.h"

namespace swf {

class FOutputStream;

class FTagDefineBitsJPEG2 : public FDefTag {
  public:
    FTagDefineBitsJPEG2(const std::uint8_t* jpeg, std::size_t size)
        : FDefTag(kTagDefineBitsJPEG2), jpeg(jpeg), jpegSize(size) {}
    void Write(FOutputStream& stream) override;
    const std::uint8_t* jpeg;  // not owned
    std::size_t jpegSize;
};

class FTagDefineBitsJPEG3 : public FDefTag {
  public:
    FTagDefineBitsJPEG3(const std::uint8_t* jpeg, std::size_t jpegSize, const std::uint8_t* alpha,
                        std::size_t alphaSize)
        : FDefTag(kTagDefineBitsJPEG3), jpeg(jpeg), jpegSize(jpegSize), alpha(alpha), alphaSize(alphaSize) {}
    void Write(FOutputStream& stream) override;
    const std::uint8_t* jpeg;  // not owned
    std::size_t jpegSize;
    const std::uint8_t* alpha;  // not owned, already zlib-compressed
    std::size_t alphaSize;
};

class FTagDefineBitsLosslessBase : public FDefTag {
  public:
    void Write(FOutputStream& stream) override;
    std::uint8_t format;
    std::uint16_t width;   // pixels
    std::uint16_t height;  // pixels
    std::vector<std::uint8_t> compressed;

  protected:
    FTagDefineBitsLosslessBase(int format, int width, int height);
};

class FTagDefineBitsLossless2 : public FTagDefineBitsLosslessBase {
  public:
    // pixels: width x height pixels of 4 bytes (alpha, red, green, blue; colour premultiplied;
    // rows from the top), compressed here with zlib level 9; the caller may free them
    // afterwards. Only format 5 without a colour table is supported. Throws ErrorSWF for
    // other formats, sizes beyond 65,535 or when zlib fails.
    FTagDefineBitsLossless2(int format, int width, int height, int colorTableSize,
                            const std::uint8_t* palette, const std::uint8_t* pixels);
};

}  // namespace swf
