/*
 * Parses a bitmap's headers, channel masks and palette, then hands the pixels to a sink. OpenRead
 * checks the layout and leaves the stream at the pixel data, so ReadImage has to follow it with
 * the stream unmoved. ReadImage sends the palette first, then decodes either run-length data or
 * plain rows, the latter mostly through DeliverRow. The layout travels between the two calls in
 * compression_, masks_ and topDown, while anyAlpha_ records during decoding whether a 32-bit
 * picture has a nonzero alpha byte. Both write methods only throw.
 */
#include "Libraries/ImageFile/BMPImageFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/ByteOrder.h"

namespace {
constexpr DWORD kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitfields = 3, kAlphaBitfields = 6;

// One channel out of a BITFIELDS pixel, widened or narrowed to 8 bits.
BYTE Channel(DWORD pixel, DWORD mask) {
    // An absent mask gives 0; going on would make the shift count 32, which is undefined for a
    // DWORD.
    if (!mask) return 0;
    int shift = std::countr_zero(mask);
    int width = std::popcount(mask >> shift);
    DWORD value = (pixel & mask) >> shift;
    // Wide channels keep their top 8 bits: a 10-bit 1023 becomes 1023 >> 2 = 255.
    if (width >= 8) return BYTE(value >> (width - 8));
    DWORD top = (1u << width) - 1;
    // Maps the largest value to 255 and rounds to nearest: a 5-bit 16 gives (16 * 255 + 15) / 31 =
    // 132.
    return BYTE((value * 255 + top / 2) / top);
}

// With these masks the file's bytes already have the sink's order, so DeliverRow can copy whole
// rows. An alpha mask of 0 also passes, but the fourth byte must then be cleared.
bool IsPlainBgra(const DWORD* m) {
    return m[0] == 0x00FF0000 && m[1] == 0x0000FF00 && m[2] == 0x000000FF &&
           (m[3] == 0 || m[3] == 0xFF000000);
}
}  // namespace

void BMPImageFile::OpenRead(CameraInfo*, std::vector<BYTE>*) {
    static const char* const kWhere = "BMPImageFile::OpenRead";
    UINT fileSize = StreamSize();
    BYTE head[18];
    // The 14-byte file header plus the first field of the next header, its own size, which decides
    // how much more to read.
    ReadExact(head, 18, L"Unexpected end of file", kWhere);
    pixelOffset_ = byteorder::LoadLE32(head + 10);
    DWORD headerSize = byteorder::LoadLE32(head + 14);
    // Besides the two classic headers, the later ones (52 to 124 bytes, which today's
    // programs write) start with the same 40 bytes.
    bool core = headerSize == 12;
    if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        IMAGEFILE_THROW(L"invalid bitmap header", kWhere);
    // The size check above keeps the read within these 124 bytes.
    BYTE header[124] = {};
    std::memcpy(header, head + 14, 4);
    ReadExact(header + 4, headerSize - 4, L"Unexpected end of file", kWhere);

    std::int64_t w, h;
    int bits;
    DWORD colorsUsed = 0;
    compression_ = kRGB;
    if (core) {
        w = byteorder::LoadLE16(header + 4);
        h = byteorder::LoadLE16(header + 6);
        bits = byteorder::LoadLE16(header + 10);
        topDown = false;
    } else {
        // Sizes are signed here, and a negative height marks rows stored from the top. Holding
        // them in 64 bits lets even -2^31 be negated.
        w = std::int32_t(byteorder::LoadLE32(header + 4));
        h = std::int32_t(byteorder::LoadLE32(header + 8));
        bits = byteorder::LoadLE16(header + 14);
        compression_ = byteorder::LoadLE32(header + 16);
        colorsUsed = byteorder::LoadLE32(header + 32);
        topDown = h < 0;
        if (topDown) h = -h;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        IMAGEFILE_THROW(L"unsupported bit depth", kWhere);
    if (w <= 0 || h <= 0) IMAGEFILE_THROW(L"invalid bitmap header", kWhere);
    CheckPictureSize(w, h, kWhere);

    bool compressionOk = compression_ == kRGB || (compression_ == kRLE8 && bits == 8) ||
                         (compression_ == kRLE4 && bits == 4) ||
                         ((compression_ == kBitfields || compression_ == kAlphaBitfields) && bits == 32);
    // ReadRunLength starts at the bottom row without looking at topDown, so top-down run-length
    // files are refused.
    if (!compressionOk || (topDown && (compression_ == kRLE8 || compression_ == kRLE4)))
        IMAGEFILE_THROW(L"unsupported bitmap compression", kWhere);

    masks_[0] = masks_[1] = masks_[2] = masks_[3] = 0;
    if (compression_ == kBitfields || compression_ == kAlphaBitfields) {
        int maskCount = compression_ == kAlphaBitfields ? 4 : 3;
        if (headerSize >= 52) {
            // Red, green and blue sit at offsets 40, 44 and 48, alpha at 52. A 52-byte header ends
            // before alpha, whose mask then stays 0.
            for (int i = 0; i < 4 && 40 + 4 * i + 4 <= int(headerSize); ++i)
                masks_[i] = byteorder::LoadLE32(header + 40 + 4 * i);
        } else {
            BYTE extra[16];
            // After a 40-byte header the masks follow separately, and reading them also moves the
            // stream on to where a palette would start.
            ReadExact(extra, 4 * maskCount, L"Unexpected end of file", kWhere);
            for (int i = 0; i < maskCount; ++i) masks_[i] = byteorder::LoadLE32(extra + 4 * i);
        }
        if (!masks_[0] || !masks_[1] || !masks_[2]) IMAGEFILE_THROW(L"invalid bitmap header", kWhere);
    } else if (bits == 32) {
        // The fourth byte is taken as alpha for now; ReadImage makes the picture opaque if every
        // one turns out to be zero.
        masks_[0] = 0x00FF0000, masks_[1] = 0x0000FF00, masks_[2] = 0x000000FF, masks_[3] = 0xFF000000;
    }

    palette.clear();
    if (bits <= 8) {
        // Only the entries the file holds: colours-used when given, and never past the
        // pixel data, so that a short palette is not read out of the pixel rows.
        int entries = 1 << bits;
        int entrySize = core ? 3 : 4;
        UINT paletteStart = stream->Tell();
        if (colorsUsed > 0 && colorsUsed < UINT(entries)) entries = int(colorsUsed);
        // For example, an 8-bit core file with its palette at 26 and pixels at 74 has room for (74
        // - 26) / 3 = 16 entries, not 256.
        if (pixelOffset_ > paletteStart && (pixelOffset_ - paletteStart) / entrySize < UINT(entries))
            entries = int((pixelOffset_ - paletteStart) / entrySize);
        std::vector<BYTE> raw(std::size_t(entries) * entrySize);
        ReadExact(raw.data(), UINT(raw.size()), L"Unexpected end of file", kWhere);
        // The table has its full size whatever the file holds, so each index the depth can express
        // has an entry; those not in the file stay black.
        palette.assign(std::size_t(1) << bits, RGBQUAD{});
        for (int i = 0; i < entries; ++i) {
            const BYTE* e = raw.data() + i * entrySize;
            palette[i] = RGBQUAD{e[0], e[1], e[2], 0};
        }
        channels = 1;
    } else {
        channels = bits / 8;
    }
    width = outputWidth = int(w);
    height = outputHeight = int(h);
    bitsPerPixel = bits;
    alphaMode = 0;

    if (pixelOffset_ > fileSize) IMAGEFILE_THROW(L"Unexpected end of file", kWhere);
    // Computed in 64 bits so that a large picture cannot wrap past the test. Run-length data has
    // no size known in advance and is checked while decoding.
    if (compression_ != kRLE8 && compression_ != kRLE4 &&
        std::uint64_t(pixelOffset_) + std::uint64_t(PaddedRowBytes(w, bits)) * std::uint64_t(h) > fileSize)
        IMAGEFILE_THROW(L"Unexpected end of file", kWhere);
    stream->Seek(INT(pixelOffset_), 0);
}

void BMPImageFile::OpenWrite(bool) {
    IMAGEFILE_THROW(L"Not implemented", "BMPImageFile::OpenWrite");
}

void BMPImageFile::WriteImage(ImageIn&) {
    IMAGEFILE_THROW(L"Not implemented", "BMPImageFile::WriteImage");
}

void BMPImageFile::ReadImage(ImageOut& out) {
    int sinkBits = PictureDepth();
    CheckSink(out, sinkBits, "BMPImageFile::ReadImage");
    if (!palette.empty()) {
        // The sink takes red, green, blue triples for its whole depth, 768 bytes at 8 bits; unused
        // ones stay black.
        std::vector<BYTE> rgb(std::size_t(3) << sinkBits, 0);
        for (std::size_t i = 0; i < palette.size() && i < (std::size_t(1) << sinkBits); ++i) {
            rgb[3 * i] = palette[i].rgbRed;
            rgb[3 * i + 1] = palette[i].rgbGreen;
            rgb[3 * i + 2] = palette[i].rgbBlue;
        }
        out.SetPalette(rgb.data());
    }
    anyAlpha_ = false;
    if (compression_ == kRLE8 || compression_ == kRLE4)
        ReadRunLength(out);
    else
        ReadUncompressed(out);
    if (bitsPerPixel == 32 && !anyAlpha_) MakeOpaqueIfNoAlpha(out);
}

void BMPImageFile::ReadUncompressed(ImageOut& out) {
    int rowBytes = int(PaddedRowBytes(width, bitsPerPixel));
    bool direct = bitsPerPixel != 4 && (bitsPerPixel != 32 || IsPlainBgra(masks_));
    // When the sink's memory matches the file's row order and padding, one read fills it, starting
    // at the last row, which has the lowest address. 32-bit pictures are left out because their
    // alpha has to be examined.
    if (direct && bitsPerPixel != 32 && out.IsBottomUpBlock() && !topDown && out.RowStride() == rowBytes) {
        std::size_t total = std::size_t(rowBytes) * height;
        if (total > 0xFFFFFFFFu || stream->Read(out.RowAddress(height - 1), UINT(total)) != total)
            IMAGEFILE_THROW(L"Unexpected end of file", "BMPImageFile::ReadImage");
        return;
    }
    std::vector<BYTE> row(rowBytes);
    for (int k = 0; k < height; ++k) {
        ReadExact(row.data(), UINT(rowBytes), L"Unexpected end of file", "BMPImageFile::ReadImage");
        DeliverRow(out, topDown ? k : height - 1 - k, row.data());
    }
}

void BMPImageFile::DeliverRow(ImageOut& out, int y, const BYTE* in) {
    BYTE* dst = out.RowAddress(y);
    switch (bitsPerPixel) {
        case 4:
            // The high nibble is the left pixel: byte 0x3A gives indices 3 and 10.
            for (int x = 0; x < width; ++x) dst[x] = (x & 1) ? (in[x / 2] & 0x0F) : (in[x / 2] >> 4);
            break;
        case 32:
            if (IsPlainBgra(masks_)) {
                std::memcpy(dst, in, std::size_t(width) * 4);
                if (masks_[3] == 0)
                    for (int x = 0; x < width; ++x) dst[4 * x + 3] = 0;
            } else {
                for (int x = 0; x < width; ++x) {
                    DWORD pixel = byteorder::LoadLE32(in + 4 * x);
                    dst[4 * x] = Channel(pixel, masks_[2]);
                    dst[4 * x + 1] = Channel(pixel, masks_[1]);
                    dst[4 * x + 2] = Channel(pixel, masks_[0]);
                    dst[4 * x + 3] = Channel(pixel, masks_[3]);
                }
            }
            // Stops looking at the first nonzero alpha, and later rows then skip the scan.
            for (int x = 0; x < width && !anyAlpha_; ++x) anyAlpha_ = dst[4 * x + 3] != 0;
            break;
        default:
            // Copies without the file's padding: three 24-bit pixels take 9 bytes, although the
            // stored row has 12.
            std::memcpy(dst, in, std::size_t((std::int64_t(width) * bitsPerPixel + 7) / 8));
            break;
    }
}

// A 32-bit file whose fourth bytes are all zero carries no alpha: most programs write
// the reserved byte as zero, and such a picture is meant to be seen.
void BMPImageFile::MakeOpaqueIfNoAlpha(ImageOut& out) {
    for (int y = 0; y < height; ++y) {
        BYTE* row = out.RowAddress(y);
        for (int x = 0; x < width; ++x) row[4 * x + 3] = 255;
    }
}

void BMPImageFile::ReadRunLength(ImageOut& out) {
    static const char* const kWhere = "BMPImageFile::ReadImage";
    UINT left = BytesLeft();
    std::vector<BYTE> data(left);
    ReadExact(data.data(), left, L"Unexpected end of file", kWhere);
    // Rows start at the bottom; pixels outside the picture are dropped, pixels never
    // reached keep index 0.
    bool four = compression_ == kRLE4;
    std::size_t i = 0;
    int x = 0, y = height - 1;
    auto put = [&](int value) {
        if (x < width && y >= 0) out.RowAddress(y)[x] = BYTE(value);
        ++x;
    };
    // Since i advances only after this check, the subtraction cannot wrap.
    auto need = [&](std::size_t n) {
        if (data.size() - i < n) IMAGEFILE_THROW(L"Unexpected end of file", kWhere);
    };
    while (y >= 0) {
        need(2);
        int count = data[i], value = data[i + 1];
        i += 2;
        if (count > 0) {
            // An RLE4 pair of count 5 and value 0x12 gives 1, 2, 1, 2, 1. Stopping once x passes
            // width keeps a run from spilling into the next row and x from growing without bound.
            for (int k = 0; k < count && x <= width; ++k)
                put(four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            --y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta
            need(2);
            x = std::min(x + data[i], width + 1);
            y -= data[i + 1];
            i += 2;
        } else {  // absolute run of value pixels, padded to a 16-bit boundary
            // Five RLE4 pixels take 3 bytes and one of padding.
            std::size_t bytes = four ? (std::size_t(value) + 1) / 2 : std::size_t(value);
            need(bytes + (bytes & 1));
            for (int k = 0; k < value; ++k) {
                int v = four ? ((k & 1) ? data[i + k / 2] & 0x0F : data[i + k / 2] >> 4) : data[i + k];
                // Leaves the pixel loop only; i still moves over the whole run, so the next code
                // is read from the right place.
                if (x > width) break;
                put(v);
            }
            i += bytes + (bytes & 1);
        }
    }
}
