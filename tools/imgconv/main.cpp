// imgconv: opens a picture through the image-file readers (by extension) and writes it as
// PNG (our writer), JPEG (the codec encoder at QUALITY, default 90), BMP, or raw PAM/PPM for
// comparisons with other programs.
//
//   imgconv IN OUT [-q QUALITY] [--eighth]   OUT by extension: .png .jpg .jpeg .bmp .pam .ppm
//   imgconv --info IN                        width, height, channels, bits per pixel, alpha mode
//
// --eighth decodes a JPEG picture at one eighth of its size. Exit status: 0 written, 1
// failed, 2 bad arguments, 3 written from a picture whose data end early (a warning on
// stderr says how many rows were read).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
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

// Writes beside the target and renames into place, so that a failure leaves no half file.
class AtomicFile {
  public:
    explicit AtomicFile(const std::string& path)
        : path_(path), temporary_(path + ".imgconv-" + std::to_string(getpid())) {
        file_ = std::fopen(temporary_.c_str(), "wb");
    }
    ~AtomicFile() {
        if (file_) std::fclose(file_);
        if (!committed_) std::remove(temporary_.c_str());
    }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    bool Write(const void* bytes, std::size_t n) {
        ok_ = ok_ && file_ && std::fwrite(bytes, 1, n, file_) == n;
        return ok_;
    }
    bool Commit() {
        if (!file_) return false;
        ok_ = (std::fclose(file_) == 0) && ok_;
        file_ = nullptr;
        committed_ = ok_ && std::rename(temporary_.c_str(), path_.c_str()) == 0;
        return committed_;
    }

  private:
    std::string path_, temporary_;
    FILE* file_ = nullptr;
    bool ok_ = true;
    bool committed_ = false;
};

// Row y as red, green, blue (and alpha when `alpha`) bytes.
void RowRgb(const WinBitmap& picture, int y, bool alpha, BYTE* out) {
    const int bits = picture.BitsPerPixel(), width = picture.Width(), n = alpha ? 4 : 3;
    const BYTE* row = picture.Row(y);
    if (bits <= 8) {
        const RGBQUAD* palette = picture.GetPalette().data();
        for (int x = 0; x < width; ++x, out += n) {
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
        out[0] = row[2], out[1] = row[1], out[2] = row[0];
        if (alpha) out[3] = bits == 32 ? row[3] : 255;
    }
}

// PAM (with alpha for 32-bit pictures) or PPM, written a row at a time.
bool WriteNetpbm(const WinBitmap& picture, bool pam, AtomicFile& file) {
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
    const std::wstring extension = PathName(Utf8ToWide(out)).GetExtensionLower();
    const bool netpbm = extension == L"pam" || extension == L"ppm";
    if (!netpbm && extension != L"jpg" && extension != L"jpeg" && extension != L"png" &&
        extension != L"bmp") {
        std::fprintf(stderr, "imgconv: cannot write %s (use .png, .jpg, .bmp, .pam or .ppm)\n", out.c_str());
        return 2;
    }
    WinBitmap picture;
    int status = 0;
    try {
        Load(picture, in, eighth);
    } catch (const ImageFile::PartialReadWarning& warning) {
        // What was read is written; the status tells scripts that the picture is incomplete.
        std::fprintf(stderr, "imgconv: warning: %s: the data end early (%s); %d of %d rows read\n",
                     in.c_str(), warning.what(), std::min(warning.rows, picture.Height()), picture.Height());
        status = 3;
    }
    AtomicFile file(out);
    bool written = false;
    if (netpbm) {
        written = WriteNetpbm(picture, extension == L"pam", file);
    } else {
        const std::vector<BYTE> bytes = extension == L"png"   ? EncodePng(picture)
                                        : extension == L"bmp" ? EncodeBmp(picture)
                                                              : EncodeJpeg(picture, quality);
        written = file.Write(bytes.data(), bytes.size());
    }
    if (!written || !file.Commit()) {
        std::fprintf(stderr, "imgconv: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
        return 1;
    }
    return status;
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
