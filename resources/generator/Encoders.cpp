/*
 * Turns finished pictures into the bytes of JPEG, packed DIB, GIF and icon files, and puts such
 * bytes on disk. The encoders build their result in memory and return it, so nothing reaches the
 * disk until WriteFileAtomically is called. The DIB and icon forms share one header writer; GIF
 * data arrives through a callback that appends to the caller's vector.
 */
#include "resources/generator/Encoders.h"

#include <cstdio>
#include <stdexcept>

#include <gif_lib.h>
#include <unistd.h>

#include "imaging/jpeg/JpegBmp.h"

namespace resgen {
namespace {

// Low byte first, whatever the machine's own byte order.
void Put16(std::vector<BYTE>& out, unsigned v) {
    out.push_back(BYTE(v));
    out.push_back(BYTE(v >> 8));
}

void Put32(std::vector<BYTE>& out, unsigned v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Writes the 40 bytes of a BITMAPINFOHEADER: one plane, no compression, and 11811 pixels per
// metre, about 300 per inch. The colour count is left at 0, which readers take as the full palette
// for the bit depth.
void PutInfoHeader(std::vector<BYTE>& out, int width, int height, int bits, unsigned imageBytes) {
    Put32(out, 40), Put32(out, unsigned(width)), Put32(out, unsigned(height));
    Put16(out, 1), Put16(out, unsigned(bits)), Put32(out, 0), Put32(out, imageBytes);
    Put32(out, 11811), Put32(out, 11811), Put32(out, 0), Put32(out, 0);
}

}  // namespace

std::vector<BYTE> EncodeJpeg(const WinBitmap& picture, int quality) {
    JpegBitmap jpeg(quality);
    jpeg.FromWinBitmap(picture, quality, false);
    return jpeg.Bytes();
}

std::vector<BYTE> EncodePackedDib(const WinBitmap& picture) {
    std::vector<BYTE> out;
    PutInfoHeader(out, picture.Width(), picture.Height(), picture.BitsPerPixel(),
                  unsigned(picture.Stride() * picture.Height()));
    for (const RGBQUAD& q : picture.GetPalette()) out.insert(out.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
    // Rows go out last to first, with their stride padding, since a positive height means a
    // bottom-up DIB.
    for (int y = picture.Height() - 1; y >= 0; --y)
        out.insert(out.end(), picture.Row(y), picture.Row(y) + picture.Stride());
    return out;
}

namespace {
// giflib compares the returned count with the length it asked for, so a smaller value would count
// as a write error.
int AppendGifBytes(GifFileType* file, const GifByteType* bytes, int length) {
    auto* out = static_cast<std::vector<BYTE>*>(file->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}
}  // namespace

std::vector<BYTE> EncodeGif(const WinBitmap& picture) {
    if (picture.BitsPerPixel() != 8) throw std::runtime_error("GIF pictures are 8-bit");
    std::vector<BYTE> out;
    int error = 0;
    GifFileType* file = EGifOpen(&out, AppendGifBytes, &error);
    if (!file) throw std::runtime_error(std::string("GIF writer: ") + GifErrorString(error));
    // Entries beyond the picture's palette stay black; the table keeps 256 colours because GIF
    // tables need a power of two.
    std::vector<GifColorType> colours(256);
    const std::vector<RGBQUAD>& palette = picture.GetPalette();
    for (std::size_t i = 0; i < palette.size() && i < colours.size(); ++i)
        colours[i] = {palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    bool ok = map && EGifPutScreenDesc(file, picture.Width(), picture.Height(), 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(file, 0, 0, picture.Width(), picture.Height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < picture.Height(); ++y)
        ok = EGifPutLine(file, const_cast<GifPixelType*>(picture.Row(y)), picture.Width()) == GIF_OK;
    // giflib made its own copy of the map for the screen descriptor, so this one is freed here on
    // success and failure alike.
    GifFreeMapObject(map);
    // The close is tested first so that it also runs when an earlier step has failed.
    if (EGifCloseFile(file, &error) != GIF_OK || !ok) throw std::runtime_error("GIF writer failed");
    return out;
}

std::vector<BYTE> EncodeIcon(const std::vector<Canvas>& images) {
    std::vector<std::vector<BYTE>> entries;
    for (const Canvas& image : images) {
        const WinBitmap picture = image.ToBitmap32();
        const int w = picture.Width(), h = picture.Height();
        // One bit per pixel, rounded up to 4 bytes: a width of 48 takes 8 bytes a row.
        const int maskStride = ((w + 31) / 32) * 4;
        std::vector<BYTE> entry;
        // The height counts the colour rows and the mask rows.
        PutInfoHeader(entry, w, 2 * h, 32, unsigned((w * 4 + maskStride) * h));
        for (int y = h - 1; y >= 0; --y) entry.insert(entry.end(), picture.Row(y), picture.Row(y) + w * 4);
        for (int y = h - 1; y >= 0; --y) {
            std::vector<BYTE> mask(std::size_t(maskStride), 0);
            // A set bit marks a fully transparent pixel, leftmost in the high bit: x = 10 sets
            // 0x20 in byte 1.
            for (int x = 0; x < w; ++x)
                if (picture.Row(y)[4 * x + 3] == 0) mask[std::size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
            entry.insert(entry.end(), mask.begin(), mask.end());
        }
        entries.push_back(std::move(entry));
    }
    std::vector<BYTE> out;
    Put16(out, 0), Put16(out, 1), Put16(out, unsigned(entries.size()));
    // Image data starts after the 6-byte header and 16 bytes per entry, so at 38 for two images.
    unsigned offset = unsigned(6 + 16 * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int side = images[i].Width();
        // The size field is one byte, and 0 stands for 256.
        out.push_back(BYTE(side >= 256 ? 0 : side));
        out.push_back(BYTE(images[i].Height() >= 256 ? 0 : images[i].Height()));
        out.push_back(0), out.push_back(0);
        Put16(out, 1), Put16(out, 32), Put32(out, unsigned(entries[i].size())), Put32(out, offset);
        offset += unsigned(entries[i].size());
    }
    for (const auto& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
    return out;
}

void WriteFileAtomically(const std::string& path, const std::vector<BYTE>& bytes) {
    const std::string temporary = path + ".part" + std::to_string(getpid());
    FILE* f = std::fopen(temporary.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so the file is closed even after a short write; it can also report a
    // failed flush.
    if (f) ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace resgen
