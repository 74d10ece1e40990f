// imgconv-formats: imgconv's converter of every picture format the image-file readers open
// (by extension), written as PNG (our writer), JPEG (the codec encoder at QUALITY, default
// 90), BMP, or raw PAM/PPM for comparisons with other programs. imgconv runs it for
// everything but JPEG to PPM or PAM; its command line and exit statuses are imgconv's.

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Libraries/ImageFile/ExtraImageFileTypes.h"
#include "Libraries/ImageFile/WinBitmapFile.h"
#include "imaging/jpeg/JpegBmp.h"
#include "imaging/jpeg/JpegImageFile.h"
#include "imaging/jpeg/ReducedImageLoad.h"
#include "support/PathName.h"
#include "support/StringConvert.h"
#include "tools/imgconv/AtomicFile.h"
#include "tools/imgconv/JpegToNetpbm.h"
#include "tools/imgconv/Options.h"

namespace {
using namespace imgconv;

// Appends the low byte first, as BMP fields need: 0x1234 becomes 34 12. Higher bits of x are
// dropped.
void Put16(std::vector<BYTE>& v, unsigned x) {
    v.push_back(BYTE(x)), v.push_back(BYTE(x >> 8));
}
// Low half first, so that the four bytes come out in little-endian order whatever the machine's
// own order.
void Put32(std::vector<BYTE>& v, unsigned x) {
    Put16(v, x & 0xFFFF), Put16(v, x >> 16);
}

// Row y as red, green, blue (and alpha when `alpha`) bytes.
void RowRgb(const WinBitmap& picture, int y, bool alpha, BYTE* out) {
    const int bits = picture.BitsPerPixel(), width = picture.Width(), n = alpha ? 4 : 3;
    const BYTE* row = picture.Row(y);
    if (bits <= 8) {
        const RGBQUAD* palette = picture.GetPalette().data();
        for (int x = 0; x < width; ++x, out += n) {
            // Packed pixels start at the high end of each byte. At 4 bits, x = 0 takes the upper
            // half and x = 1 the lower; at 1 bit, x = 10 reads byte 1 shifted right by 7 - 2 = 5.
            const int index = bits == 8   ? row[x]
                              : bits == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 15
                                          : (row[x / 8] >> (7 - x % 8)) & 1;
            out[0] = palette[index].rgbRed, out[1] = palette[index].rgbGreen, out[2] = palette[index].rgbBlue;
            if (alpha) out[3] = 255;
        }
        return;
    }
    const int step = bits / 8;
    for (int x = 0; x < width; ++x, row += step, out += n) {
        // Direct-colour rows are stored blue first, so the outer two bytes change places. At 32
        // bits the fourth byte is alpha; step skips it when the caller did not ask for it.
        out[0] = row[2], out[1] = row[1], out[2] = row[0];
        if (alpha) out[3] = bits == 32 ? row[3] : 255;
    }
}

// PAM (with alpha for 32-bit pictures) or PPM, written a row at a time.
bool WriteNetpbm(const WinBitmap& picture, bool pam, AtomicFile& file) {
    // PPM has no alpha channel, so only PAM can carry it. This one flag sets the header's depth
    // and tuple type, the row buffer's size and the bytes per pixel from RowRgb, which must all
    // agree.
    const bool alpha = pam && picture.BitsPerPixel() == 32;
    const std::string head =
        pam ? "P7\nWIDTH " + std::to_string(picture.Width()) + "\nHEIGHT " +
                  std::to_string(picture.Height()) + "\nDEPTH " + (alpha ? "4" : "3") +
                  "\nMAXVAL 255\nTUPLTYPE " + (alpha ? "RGB_ALPHA" : "RGB") + "\nENDHDR\n"
            : "P6\n" + std::to_string(picture.Width()) + " " + std::to_string(picture.Height()) + "\n255\n";
    if (!file.Write(head.data(), head.size())) return false;
    std::vector<BYTE> row(std::size_t(picture.Width()) * (alpha ? 4 : 3));
    for (int y = 0; y < picture.Height(); ++y) {
        RowRgb(picture, y, alpha, row.data());
        if (!file.Write(row.data(), row.size())) return false;
    }
    return true;
}

// Builds the whole BMP file in memory: a 14-byte file header, a 40-byte info header, the palette
// and then the rows. The offsets are worked out first because the headers come before the data
// they describe.
std::vector<BYTE> EncodeBmp(const WinBitmap& picture) {
    int bits = picture.BitsPerPixel();
    // Four bytes for each of 2^bits colours: 8 bits give 1024, so the pixels start at 14 + 40 +
    // 1024 = 1078. The palette written below must have just that many entries, and none above 8
    // bits, or the offset is wrong.
    unsigned paletteBytes = bits <= 8 ? 4u << bits : 0;
    unsigned offset = 14 + 40 + paletteBytes;
    unsigned imageBytes = unsigned(picture.ImageBytes());
    std::vector<BYTE> out = {'B', 'M'};
    Put32(out, offset + imageBytes), Put32(out, 0), Put32(out, offset);
    Put32(out, 40), Put32(out, unsigned(picture.Width())), Put32(out, unsigned(picture.Height()));
    Put16(out, 1), Put16(out, unsigned(bits)), Put32(out, 0), Put32(out, imageBytes);
    // The first two values are the resolution in pixels per metre; 11811 x 0.0254 is about 300
    // pixels per inch.
    Put32(out, 11811), Put32(out, 11811), Put32(out, 0), Put32(out, 0);
    for (const RGBQUAD& q : picture.GetPalette()) out.insert(out.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
    // A positive height in the header means that rows are stored bottom-up, so the last row goes
    // first. Each row is copied with its full stride, padding included, and the total must match
    // ImageBytes.
    for (int y = picture.Height() - 1; y >= 0; --y)
        out.insert(out.end(), picture.Row(y), picture.Row(y) + picture.Stride());
    return out;
}

int Info(const std::string& in) {
    IFCFileStream stream(in);
    // The reader is chosen by the file's extension, not by its content. A failure is thrown and
    // reported by main.
    ImageFileInfo info = GetImageFileInfo(stream, PathName(FromNativePath(in)).GetExtensionLower());
    std::printf("width %d\nheight %d\nchannels %d\nbits per pixel %d\nalpha mode %d\n", info.width,
                info.height, info.channels, info.bitsPerPixel, info.alphaMode);
    return 0;
}

std::vector<BYTE> EncodeJpeg(const WinBitmap& picture, int quality) {
    JpegBitmap jpeg(quality);
    // The encoder takes 8-bit pictures as grey levels; a colour palette goes through 24 bits.
    if (picture.BitsPerPixel() <= 8 && !picture.IsGreyPalette()) {
        WinBitmap colour;
        picture.ConvertDepth(colour, 24);
        jpeg.FromWinBitmap(colour, quality, false);
        return jpeg.Bytes();
    }
    // Pictures above 8 bits and those with a grey palette go to the encoder as they are.
    jpeg.FromWinBitmap(picture, quality, false);
    return jpeg.Bytes();
}

// Refuses a reduction for other formats before the file is opened. A PartialReadWarning passes
// through to Convert, which goes on with what picture holds by then.
void Load(WinBitmap& picture, const std::string& in, int reduction) {
    if (reduction != 1 && !IsJpegExtension(ExtensionOf(in)))
        throw std::runtime_error("--scale needs a JPEG picture");
    IFCFileStream stream(in);
    LoadImageFileReduced(picture, stream, PathName(FromNativePath(in)).GetExtensionLower(), reduction);
}

// Settles the output format before reading anything, so that an unsupported extension costs no
// decoding and creates no file.
int Convert(const Options& options) {
    const std::string extension = ExtensionOf(options.out);
    const bool netpbm = IsNetpbmExtension(extension);
    if (!netpbm && !IsJpegExtension(extension) && extension != "png" && extension != "bmp") {
        std::fprintf(stderr, "imgconv: cannot write %s (use .png, .jpg, .bmp, .pam or .ppm)\n",
                     options.out.c_str());
        return 2;
    }
    // This path never holds the whole picture and applies the reduction itself, so Load is not
    // needed.
    if (netpbm && IsJpegExtension(ExtensionOf(options.in))) return StreamJpegToNetpbm(options);
    WinBitmap picture;
    int status = 0;
    try {
        Load(picture, options.in, options.reduction);
    } catch (const ImageFile::PartialReadWarning& warning) {
        // What was read is written; the status tells scripts that the picture is incomplete.
        WarnPartial(options.in, warning.what(), warning.rows, picture.Height());
        status = 3;
    }
    // Opened after loading, so that a picture that cannot be read never leads to an output file.
    AtomicFile file(options.out);
    bool written = false;
    if (netpbm) {
        written = WriteNetpbm(picture, extension == "pam", file);
    } else {
        const std::vector<BYTE> bytes = extension == "png"   ? EncodeWinBitmapPng(picture)
                                        : extension == "bmp" ? EncodeBmp(picture)
                                                             : EncodeJpeg(picture, options.quality);
        written = file.Write(bytes.data(), bytes.size());
    }
    // Commit runs only if every write succeeded. Otherwise the target keeps its old content and
    // the temporary file goes when file is destroyed.
    if (!written || !file.Commit()) {
        std::fprintf(stderr, "imgconv: cannot write %s: %s\n", options.out.c_str(), std::strerror(errno));
        return 1;
    }
    return status;
}
}  // namespace

int main(int argc, char** argv) {
    // Both registrations must come before Info or Convert, which pick a reader by extension.
    RegisterJpegImageFile();
    RegisterExtraImageFileTypes();
    try {
        const std::optional<Options> options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (!options) return Usage();
        if (options->info) return Info(options->in);
        return Convert(*options);
    } catch (const verbose_exception& e) {
        std::fprintf(stderr, "imgconv: %s\n  (%s)\n", e.what(), WideToUtf8(e.GetDetail()).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "imgconv: %s\n", e.what());
    }
    // Reached only after a handler has printed its message; the normal paths return their own
    // status above.
    return 1;
}
