/*
 * Builds bitmap definition tags by collecting each tag's fields and data in a body stream and
 * handing it to WriteLongTag. JPEG and alpha bytes are passed on as given, while lossless pixels
 * are compressed in the constructor, so Write only has to refer to the finished buffer.
 */
#include "swf/Bitmaps.h"

#include <zlib.h>

#include "swf/ErrorSWF.h"
#include "swf/OutputStream.h"

namespace swf {

void FTagDefineBitsJPEG2::Write(FOutputStream& stream) {
    FOutputStream body;
    body.AddDataRef(jpeg, jpegSize);
    WriteLongTag(stream, body);
}

void FTagDefineBitsJPEG3::Write(FOutputStream& stream) {
    if (jpegSize > 0xFFFFFFFFu)
        throw ErrorSWF(L"JPEG data too long for the SWF format",
                       VEX_WHERE("swf::FTagDefineBitsJPEG3::Write"));
    FOutputStream body;
    // The JPEG length tells a reader where the alpha data begins, as both blocks follow without a
    // separator.
    body.WriteU32(static_cast<std::uint32_t>(jpegSize));
    body.AddDataRef(jpeg, jpegSize);
    body.AddDataRef(alpha, alphaSize);
    WriteLongTag(stream, body);
}

// The casts can truncate, so the derived constructor checks its original int arguments: a width of
// 65,537 would be stored as 1, but is rejected there.
FTagDefineBitsLosslessBase::FTagDefineBitsLosslessBase(int format, int width, int height)
    : FDefTag(kTagDefineBitsLossless2),
      format(static_cast<std::uint8_t>(format)),
      width(static_cast<std::uint16_t>(width)),
      height(static_cast<std::uint16_t>(height)) {}

void FTagDefineBitsLosslessBase::Write(FOutputStream& stream) {
    FOutputStream body;
    body.WriteU8(format);
    body.WriteU16(width);
    body.WriteU16(height);
    // Refers to the vector's storage, so the tag must live, with compressed unchanged, until the
    // output is done.
    body.AddDataRef(compressed.data(), compressed.size());
    WriteLongTag(stream, body);
}

FTagDefineBitsLossless2::FTagDefineBitsLossless2(int format, int width, int height, int colorTableSize,
                                                 const std::uint8_t* palette, const std::uint8_t* pixels)
    : FTagDefineBitsLosslessBase(format, width, height) {
    const char* where = "swf::FTagDefineBitsLossless2::FTagDefineBitsLossless2";
    if (format != 5 || colorTableSize != 0 || palette != nullptr)
        throw ErrorSWF(L"Only 32-bit lossless bitmaps are supported", where, __FILE__, __LINE__);
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || !pixels)
        throw ErrorSWF(L"Bad lossless bitmap size", where, __FILE__, __LINE__);
    // Widening before multiplying matters: 30,000 x 30,000 x 4 is 3,600,000,000, beyond a 32-bit
    // int.
    const std::size_t n = static_cast<std::size_t>(width) * height * 4;
    // size first holds the worst-case bound; compress2 overwrites it with the actual length, to
    // which the buffer is then cut.
    uLongf size = compressBound(static_cast<uLong>(n));
    compressed.resize(size);
    const int rc = compress2(compressed.data(), &size, pixels, static_cast<uLong>(n), 9);
    if (rc != Z_OK) {
        compressed.clear();
        throw ErrorSWF(L"zlib cannot compress the bitmap (compress2 error " + std::to_wstring(rc) + L")",
                       where, __FILE__, __LINE__);
    }
    compressed.resize(size);
    compressed.shrink_to_fit();
}

}  // namespace swf
