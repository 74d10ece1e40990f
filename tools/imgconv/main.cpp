// imgconv: opens a picture through the image-file readers (by extension) and writes it as
// PNG (our writer), JPEG (the codec encoder at QUALITY, default 90), BMP, or raw PAM/PPM for
// comparisons with other programs.
//
//   imgconv IN OUT [-q QUALITY] [--eighth]   OUT by extension: .png .jpg .jpeg .bmp .pam .ppm
//   imgconv --info IN                        width, height, channels, bits per pixel, alpha mode
//
// --eighth decodes a JPEG picture at one eighth of its size.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Libraries/ImageFile/ExtraImageFileTypes.h"
#include "Libraries/ImageFile/PNGImageFile.h"
#include "Libraries/ImageFile/WinBitmapFile.h"
#include "imaging/jpeg/JpegBmp.h"
#include "imaging/jpeg/JpegImageFile.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {
int Usage() {
    std::fprintf(stderr,
                 "usage: imgconv IN OUT [-q QUALITY] [--eighth]   (OUT: .png .jpg .jpeg .bmp .pam .ppm)\n"
                 "       imgconv --info IN\n");
    return 2;
}

void Put16(std::vector<BYTE>& v, unsigned x) {
    v.push_back(BYTE(x)), v.push_back(BYTE(x >> 8));
}
void Put32(std::vector<BYTE>& v, unsigned x) {
    Put16(v, x & 0xFFFF), Put16(v, x >> 16);
}

// Red, green, blue (and alpha) of pixel x of row y.
void PixelRgba(const WinBitmap& picture, int x, int y, BYTE out[4]) {
    int bits = picture.BitsPerPixel();
    const BYTE* row = picture.Row(y);
    if (bits <= 8) {
        int index = bits == 8   ? row[x]
                    : bits == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 15
                                : (row[x / 8] >> (7 - x % 8)) & 1;
        const RGBQUAD& q = picture.GetPalette()[index];
        out[0] = q.rgbRed, out[1] = q.rgbGreen, out[2] = q.rgbBlue, out[3] = 255;
        return;
    }
    const BYTE* p = row + x * (bits / 8);
    out[0] = p[2], out[1] = p[1], out[2] = p[0], out[3] = bits == 32 ? p[3] : 255;
}

std::vector<BYTE> EncodeNetpbm(const WinBitmap& picture, bool pam) {
    bool alpha = pam && picture.BitsPerPixel() == 32;
    std::string head =
        pam ? "P7\nWIDTH " + std::to_string(picture.Width()) + "\nHEIGHT " +
                  std::to_string(picture.Height()) + "\nDEPTH " + (alpha ? "4" : "3") +
                  "\nMAXVAL 255\nTUPLTYPE " + (alpha ? "RGB_ALPHA" : "RGB") + "\nENDHDR\n"
            : "P6\n" + std::to_string(picture.Width()) + " " + std::to_string(picture.Height()) + "\n255\n";
    std::vector<BYTE> out(head.begin(), head.end());
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            BYTE p[4];
            PixelRgba(picture, x, y, p);
            out.insert(out.end(), p, p + (alpha ? 4 : 3));
        }
    return out;
}

std::vector<BYTE> EncodeBmp(const WinBitmap& picture) {
    int bits = picture.BitsPerPixel();
    unsigned paletteBytes = bits <= 8 ? 4u << bits : 0;
    unsigned offset = 14 + 40 + paletteBytes;
    unsigned imageBytes = unsigned(picture.ImageBytes());
    std::vector<BYTE> out = {'B', 'M'};
    Put32(out, offset + imageBytes), Put32(out, 0), Put32(out, offset);
    Put32(out, 40), Put32(out, unsigned(picture.Width())), Put32(out, unsigned(picture.Height()));
    Put16(out, 1), Put16(out, unsigned(bits)), Put32(out, 0), Put32(out, imageBytes);
    Put32(out, 11811), Put32(out, 11811), Put32(out, 0), Put32(out, 0);
    for (const RGBQUAD& q : picture.GetPalette()) out.insert(out.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
    for (int y = picture.Height() - 1; y >= 0; --y)
        out.insert(out.end(), picture.Row(y), picture.Row(y) + picture.Stride());
    return out;
}

std::vector<BYTE> EncodePng(const WinBitmap& picture) {
    IFVectorStream stream;
    PNGImageFile writer(&stream);
    writer.OpenWrite(false);
    WinBitmapIFSource source(&picture);
    writer.WriteImage(source);
    return stream.Bytes();
}

// Writes beside the target and renames into place, so that a failure leaves no half file.
bool WriteAtomically(const std::string& path, const std::vector<BYTE>& bytes) {
    std::string temporary = path + ".imgconv-" + std::to_string(getpid());
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

int Info(const std::string& in) {
    IFCFileStream stream(in);
    ImageFileInfo info = GetImageFileInfo(stream, PathName(Utf8ToWide(in)).GetExtensionLower());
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
    jpeg.FromWinBitmap(picture, quality, false);
    return jpeg.Bytes();
}

void Load(WinBitmap& picture, const std::string& in, bool eighth) {
    std::wstring extension = PathName(Utf8ToWide(in)).GetExtensionLower();
    if (!eighth) {
        LoadImageFileFromPath(picture, Utf8ToWide(in));
        return;
    }
    if (extension != L"jpg" && extension != L"jpeg")
        throw std::runtime_error("--eighth needs a JPEG picture");
    IFCFileStream stream(in);
    std::unique_ptr<ImageFile> reader = OpenImageFile(stream, extension);
    reader->outputWidth /= 8;
    reader->outputHeight /= 8;
    if (reader->outputWidth < 1 || reader->outputHeight < 1)
        throw std::runtime_error("picture too small for --eighth");
    ReadImageFile(picture, *reader);
}

int Convert(const std::string& in, const std::string& out, int quality, bool eighth) {
    WinBitmap picture;
    Load(picture, in, eighth);
    std::wstring extension = PathName(Utf8ToWide(out)).GetExtensionLower();
    std::vector<BYTE> bytes;
    if (extension == L"jpg" || extension == L"jpeg")
        bytes = EncodeJpeg(picture, quality);
    else if (extension == L"png")
        bytes = EncodePng(picture);
    else if (extension == L"bmp")
        bytes = EncodeBmp(picture);
    else if (extension == L"pam")
        bytes = EncodeNetpbm(picture, true);
    else if (extension == L"ppm")
        bytes = EncodeNetpbm(picture, false);
    else {
        std::fprintf(stderr, "imgconv: cannot write %s (use .png, .jpg, .bmp, .pam or .ppm)\n", out.c_str());
        return 2;
    }
    if (!WriteAtomically(out, bytes)) {
        std::fprintf(stderr, "imgconv: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    RegisterJpegImageFile();
    RegisterExtraImageFileTypes();
    try {
        if (args.size() == 2 && args[0] == "--info") return Info(args[1]);
        if (args.size() < 2) return Usage();
        int quality = 90;
        bool eighth = false;
        for (std::size_t i = 2; i < args.size(); ++i) {
            if (args[i] == "--eighth") {
                eighth = true;
            } else if (args[i] == "-q" && i + 1 < args.size()) {
                char* end = nullptr;
                long q = std::strtol(args[++i].c_str(), &end, 10);
                if (*end || q < 1 || q > 100) return Usage();
                quality = int(q);
            } else {
                return Usage();
            }
        }
        return Convert(args[0], args[1], quality, eighth);
    } catch (const verbose_exception& e) {
        std::fprintf(stderr, "imgconv: %s\n  (%s)\n", e.what(), WideToUtf8(e.GetDetail()).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "imgconv: %s\n", e.what());
    }
    return 1;
}
