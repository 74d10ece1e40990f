/*
 * Picks one image of an icon file and delivers its pixels. OpenRead reads and sorts the directory,
 * seeks to the first entry and tells a bitmap from a PNG by the first four bytes found there. For
 * a bitmap it leaves the stream at the colour rows, where ReadImage carries on, so the stream must
 * not be moved between the two calls. A PNG goes to an inner reader that shares the stream.
 */
#include "Libraries/ImageFile/IconImageFile.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteOrder.h"

namespace {
// The directory keeps a side in one byte, so 256 is stored as 0.
int Side(BYTE v) {
    return v ? v : 256;
}
}  // namespace

void IconImageFile::OrderEntries(std::vector<DirectoryEntry>& list) {
    // Depth counts before area: a 32 x 32 entry of 32 bits comes before a 256 x 256 entry of 8
    // bits. The stable sort keeps equal entries in file order.
    std::stable_sort(list.begin(), list.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
        if (a.bitCount != b.bitCount) return a.bitCount > b.bitCount;
        return Side(a.width) * Side(a.height) > Side(b.width) * Side(b.height);
    });
}

void IconImageFile::OpenRead(CameraInfo* camera, std::vector<BYTE>*) {
    static const char* const kWhere = "IconImageFile::OpenRead";
    BYTE head[6];
    ReadExact(head, 6, L"Bad icon file format", kWhere);
    directory = {byteorder::LoadLE16(head), byteorder::LoadLE16(head + 2), byteorder::LoadLE16(head + 4)};
    if (directory.type != 1 || directory.count == 0 || directory.count > kMaxImages)
        IMAGEFILE_THROW(L"Bad icon file format", kWhere);
    std::vector<BYTE> raw(std::size_t(directory.count) * 16);
    ReadExact(raw.data(), UINT(raw.size()), L"Bad icon file format", kWhere);
    entries.clear();
    for (int i = 0; i < directory.count; ++i) {
        const BYTE* e = raw.data() + 16 * i;
        entries.push_back({e[0], e[1], e[2], e[3], byteorder::LoadLE16(e + 4), byteorder::LoadLE16(e + 6),
                           byteorder::LoadLE32(e + 8), byteorder::LoadLE32(e + 12)});
    }
    OrderEntries(entries);
    // The list cannot be empty here, because a count of 0 was refused above.
    const DirectoryEntry& chosen = entries.front();
    // Keeps the offset in the range of the signed argument that Seek is given.
    if (chosen.imageOffset > 0x7FFFFFFF) IMAGEFILE_THROW(L"Bad icon file format", kWhere);
    stream->Seek(INT(chosen.imageOffset), 0);
    if (BytesLeft() < 40 || stream->Read(bitmapHeader, 40) != 40)
        IMAGEFILE_THROW(L"Bad icon file format", kWhere);

    DWORD first = byteorder::LoadLE32(bitmapHeader);
    isPng = false;
    png.reset();
    if (first == 40) {
        std::int64_t w = std::int32_t(byteorder::LoadLE32(bitmapHeader + 4));
        std::int64_t h2 = std::int32_t(byteorder::LoadLE32(bitmapHeader + 8));
        // The depth comes from the bitmap's own header; the directory's bitCount only decided
        // which image was chosen.
        imageBits_ = byteorder::LoadLE16(bitmapHeader + 14);
        if (w <= 0 || h2 <= 1) IMAGEFILE_THROW(L"Bad icon file format", kWhere);
        // The stored height counts the colour rows and the mask rows together, so a 32-pixel icon
        // says 64. A value of 1 or less would leave no rows.
        std::int64_t h = h2 / 2;
        CheckPictureSize(w, h, kWhere);
        palette.clear();
        if (imageBits_ >= 1 && imageBits_ <= 8) {
            // Four bytes for each possible pixel value, so 8 bits take 1024 bytes and every row
            // byte is a valid index.
            palette.resize(std::size_t(4) << imageBits_);
            ReadExact(palette.data(), UINT(palette.size()), L"Error reading file", kWhere);
        }
        // The colour rows and, below 32 bits, the mask must be there before the picture
        // is made.
        std::uint64_t needed = std::uint64_t(PaddedRowBytes(w, std::max(imageBits_, 1))) * h;
        // A 32 x 32 icon of 24 bits needs 32 * 96 bytes of colour and 32 * 4 of mask, 3200 in all.
        if (imageBits_ != 32) needed += std::uint64_t(PaddedRowBytes(w, 1)) * h;
        if (needed > BytesLeft()) IMAGEFILE_THROW(L"Error reading file", kWhere);
        width = outputWidth = int(w);
        height = outputHeight = int(h);
        // The description is that of the delivered picture, not of the stored bitmap, since
        // ReadImage adds the alpha.
        channels = 4;
        bitsPerPixel = 32;
        alphaMode = 0;
    } else if (first == 0x474E5089) {
        // The 40 bytes read as a bitmap header belong to the PNG data, so the inner reader has to
        // start again at its signature.
        stream->Seek(INT(chosen.imageOffset), 0);
        png = std::make_unique<PNGImageFile>(stream);
        png->OpenRead(camera, nullptr);
        width = png->width, height = png->height, channels = png->channels, bitsPerPixel = png->bitsPerPixel;
        alphaMode = png->alphaMode;
        outputWidth = png->outputWidth, outputHeight = png->outputHeight;
        isPng = true;
    } else {
        IMAGEFILE_THROW(L"Bad icon file format", kWhere);
    }
}

void IconImageFile::OpenWrite(bool) {
    IMAGEFILE_THROW(L"Not implemented", "IconImageFile::OpenWrite");
}

void IconImageFile::ReadImage(ImageOut& out) {
    static const char* const kWhere = "IconImageFile::ReadImage";
    if (isPng) {
        png->ReadImage(out);
        return;
    }
    if (imageBits_ != 8 && imageBits_ != 24 && imageBits_ != 32)
        IMAGEFILE_THROW(L"unsupported bit depth in icon file", kWhere);
    CheckSink(out, PictureDepth(), kWhere);
    int rowBytes = int(PaddedRowBytes(width, imageBits_));
    std::vector<BYTE> row(rowBytes);
    for (int k = 0; k < height; ++k) {
        ReadExact(row.data(), UINT(rowBytes), L"Error reading file", kWhere);
        // The file holds the bottom row first, while the sink counts rows from the top.
        BYTE* dst = out.RowAddress(height - 1 - k);
        if (imageBits_ == 32) {
            std::memcpy(dst, row.data(), std::size_t(width) * 4);
        } else if (imageBits_ == 24) {
            for (int x = 0; x < width; ++x)
                dst[4 * x] = row[3 * x], dst[4 * x + 1] = row[3 * x + 1], dst[4 * x + 2] = row[3 * x + 2];
        } else {
            // The palette's reserved byte lands in the alpha place and is overwritten by the mask
            // pass below.
            for (int x = 0; x < width; ++x) std::memcpy(dst + 4 * x, palette.data() + 4 * row[x], 4);
        }
    }
    // Pictures of 32 bits carry their alpha in the colour rows, so their mask is not read.
    if (imageBits_ == 32) return;
    int maskBytes = int(PaddedRowBytes(width, 1));
    std::vector<BYTE> mask(maskBytes);
    for (int k = 0; k < height; ++k) {
        ReadExact(mask.data(), UINT(maskBytes), L"Error reading file", kWhere);
        BYTE* dst = out.RowAddress(height - 1 - k);
        // A set mask bit means transparent, the leftmost pixel being the highest bit: x = 10 tests
        // bit 5 of byte 1.
        for (int x = 0; x < width; ++x) dst[4 * x + 3] = (mask[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
    }
}
