/*
 * Compresses a WinBitmap into a JPEG byte vector. JpegBitmapSpoil hands the compressor a
 * WinImageSourceSpoil, whose Start settles the color format and rewinds to the first row. ReadRow
 * and NextRowBgr then supply rows as separate planes or as packed BGR; both advance nextRow_, so
 * each row is taken through one of them.
 */
#include "imaging/jpeg/WinBitmapSpoil.h"

#include <cstring>

#include "support/Exceptions.h"

void WinImageSourceSpoil::Start() {
    width = picture_->Width();
    height = picture_->Height();
    nextRow_ = 0;
    paletteNotGrey_ = false;
    const int bits = picture_->BitsPerPixel();
    if (bits <= 8) {
        const auto& palette = picture_->GetPalette();
        // One grey component is enough only if every entry equals its index. A black and white
        // 1-bit palette of 0 and 255 fails at entry 1 and goes out as three components.
        bool identity = palette.size() >= (size_t(1) << bits);
        for (size_t i = 0; identity && i < (size_t(1) << bits); ++i)
            identity = palette[i].rgbBlue == i && palette[i].rgbGreen == i && palette[i].rgbRed == i;
        colorSpace = identity ? 1 : 2;
        components = identity ? 1 : 3;
        paletteNotGrey_ = !identity;
        return;
    }
    colorSpace = 2;
    components = 3;
    // Depths such as 16 bits get a 24-bit copy; while converted_ is empty, the row methods read
    // the original.
    if (bits != 24 && bits != 32 && !picture_->IsEmpty()) picture_->ConvertDepth(converted_, 24);
}

void WinImageSourceSpoil::ReadRow(BYTE* const* planes) {
    const WinBitmap& p = converted_.IsEmpty() ? *picture_ : converted_;
    const BYTE* row = p.Row(nextRow_++);
    const int bits = p.BitsPerPixel();
    if (bits <= 8) {
        const auto& palette = p.GetPalette();
        for (int x = 0; x < width; ++x) {
            // Indices of fewer than 8 bits are packed, the leftmost pixel in the high bits.
            const int bit = x * bits;
            // For 4 bits and x = 3, bit is 12: byte 1, shifted by 8 - 4 - 4 = 0, gives the low
            // half.
            const int index = (row[bit >> 3] >> (8 - bits - (bit & 7))) & ((1 << bits) - 1);
            if (!paletteNotGrey_) {
                planes[0][x] = BYTE(index);
            } else {
                // An index past the end of a short palette becomes black.
                const RGBQUAD q = size_t(index) < palette.size() ? palette[size_t(index)] : RGBQUAD{};
                planes[0][x] = q.rgbRed, planes[1][x] = q.rgbGreen, planes[2][x] = q.rgbBlue;
            }
        }
        return;
    }
    const int step = bits / 8;
    for (int x = 0; x < width; ++x, row += step)
        planes[0][x] = row[2], planes[1][x] = row[1], planes[2][x] = row[0];
}

const BYTE* WinImageSourceSpoil::NextRowBgr() {
    const WinBitmap& p = converted_.IsEmpty() ? *picture_ : converted_;
    // Returns before nextRow_ moves, so ReadRow can still fetch the same row.
    if (p.BitsPerPixel() != 24) return nullptr;
    return p.Row(nextRow_++);
}

void JpegBitmapSpoil::FromWinBitmap(const WinBitmap& picture, int, bool) {
    width_ = picture.Width();
    height_ = picture.Height();
    try {
        VectorBitstream stream(*bytes_);
        JpegCompressor compressor(75, false);
        compressor.SetQuality(quality_, false);
        WinImageSourceSpoil source(&picture);
        compressor.Compress(&stream, &source);
        // Cuts the vector to the stream's length. Being inside the try, a failure here is cleaned
        // up too.
        bytes_->resize(size_t(stream.Total()) + size_t(stream.WindowFill()));
        return;
    } catch (const JpegException&) {
    } catch (const std::exception&) {
    }
    // The movie builder takes the bytes of a normal return as a whole stream: a failure
    // must reach it, with nothing half-written left behind.
    bytes_->clear();
    width_ = height_ = 0;
    throw verbose_exception(L"Jpeg compression error", VEX_WHERE("JpegBitmapSpoil::FromWinBitmap"));
}
