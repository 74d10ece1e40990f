// imgconv: opens a picture through the image-file readers (by extension) and writes it as
// PNG (our writer), JPEG (the codec encoder at QUALITY, default 90), BMP, or raw PAM/PPM for
// comparisons with other programs.
//
//   imgconv IN OUT [-q QUALITY] [--scale 1/N | --eighth]   OUT: .png .jpg .jpeg .bmp .pam .ppm
//   imgconv --info IN        width, height, channels, bits per pixel, alpha mode
//
// --scale 1/2, 1/4 or 1/8 decodes a JPEG picture reduced (its size divided and rounded up,
// as djpeg -scale does); --eighth is --scale 1/8. A JPEG picture written as PPM or PAM is
// decoded and written a row at a time. Exit status: 0 written, 1 failed, 2 bad arguments,
// 3 written from a picture whose data end early (a warning on stderr says how many rows
// were read).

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
#include "imaging/jpeg/IppJpegD.h"
#include "imaging/jpeg/JpegImageFile.h"
#include "imaging/jpeg/ReducedImageLoad.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {
int Usage() {
    std::fprintf(stderr,
                 "usage: imgconv IN OUT [-q QUALITY] [--scale 1/N | --eighth]   (OUT: .png .jpg .jpeg .bmp "
                 ".pam .ppm)\n"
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

bool IsJpeg(const std::wstring& extension) {
    return extension == L"jpg" || extension == L"jpeg";
}

void Load(WinBitmap& picture, const std::string& in, int reduction) {
    const std::wstring extension = PathName(Utf8ToWide(in)).GetExtensionLower();
    if (reduction != 1 && !IsJpeg(extension)) throw std::runtime_error("--scale needs a JPEG picture");
    IFCFileStream stream(in);
    LoadImageFileReduced(picture, stream, extension, reduction);
}

void WarnPartial(const std::string& in, const ImageFile::PartialReadWarning& warning, int height) {
    std::fprintf(stderr, "imgconv: warning: %s: the data end early (%s); %d of %d rows read\n", in.c_str(),
                 warning.what(), std::min(warning.rows, height), height);
}

// A JPEG picture written as PPM or PAM while it is decoded, a row at a time: the picture is
// never held whole in memory.
int StreamJpegToNetpbm(const std::string& in, const std::string& out, bool pam, int reduction) {
    IFCFileStream stream(in);
    UINT size = 0;
    const BYTE* data = stream.MapRead(size);
    IppJpegDecoder decoder;
    JpegImageParams p;
    decoder.ReadHeader(data, size, p);
    ImageFile::CheckPictureSize(p.width, p.height, "imgconv");
    p.width = (p.width + reduction - 1) / reduction;
    p.height = (p.height + reduction - 1) / reduction;
    // Red, green, blue straight from the decoder where it converts to them; inks as BGR.
    const bool swap = p.color == JC_CMYK || p.color == JC_UNKNOWN;
    p.color = swap ? JC_BGR : JC_RGB;
    p.channels = 3;
    const std::string head =
        pam ? "P7\nWIDTH " + std::to_string(p.width) + "\nHEIGHT " + std::to_string(p.height) +
                  "\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n"
            : "P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
    AtomicFile file(out);
    bool written = file.Write(head.data(), head.size());
    std::vector<BYTE> rgb(size_t(p.width) * 3);
    const IppJpegD::RowSink sink = [&](int, const BYTE* row) {
        if (swap) {
            for (int x = 0; x < p.width; ++x)
                rgb[3 * x] = row[3 * x + 2], rgb[3 * x + 1] = row[3 * x + 1], rgb[3 * x + 2] = row[3 * x];
            row = rgb.data();
        }
        written = written && file.Write(row, size_t(p.width) * 3);
    };
    int status = 0;
    try {
        decoder.ReadRows(p, sink);
    } catch (const ImageFile::PartialReadWarning& warning) {
        WarnPartial(in, warning, p.height);
        status = 3;
    }
    if (!written || !file.Commit()) {
        std::fprintf(stderr, "imgconv: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
        return 1;
    }
    return status;
}

int Convert(const std::string& in, const std::string& out, int quality, int reduction) {
    const std::wstring extension = PathName(Utf8ToWide(out)).GetExtensionLower();
    const bool netpbm = extension == L"pam" || extension == L"ppm";
    if (!netpbm && !IsJpeg(extension) && extension != L"png" && extension != L"bmp") {
        std::fprintf(stderr, "imgconv: cannot write %s (use .png, .jpg, .bmp, .pam or .ppm)\n", out.c_str());
        return 2;
    }
    if (netpbm && IsJpeg(PathName(Utf8ToWide(in)).GetExtensionLower()))
        return StreamJpegToNetpbm(in, out, extension == L"pam", reduction);
    WinBitmap picture;
    int status = 0;
    try {
        Load(picture, in, reduction);
    } catch (const ImageFile::PartialReadWarning& warning) {
        // What was read is written; the status tells scripts that the picture is incomplete.
        WarnPartial(in, warning, picture.Height());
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
        int reduction = 1;
        for (std::size_t i = 2; i < args.size(); ++i) {
            if (args[i] == "--eighth") {
                reduction = 8;
            } else if (args[i] == "--scale" && i + 1 < args.size()) {
                const std::string scale = args[++i];
                if (scale != "1/1" && scale != "1/2" && scale != "1/4" && scale != "1/8") return Usage();
                reduction = scale[2] - '0';
            } else if (args[i] == "-q" && i + 1 < args.size()) {
                char* end = nullptr;
                long q = std::strtol(args[++i].c_str(), &end, 10);
                if (*end || q < 1 || q > 100) return Usage();
                quality = int(q);
            } else {
                return Usage();
            }
        }
        return Convert(args[0], args[1], quality, reduction);
    } catch (const verbose_exception& e) {
        std::fprintf(stderr, "imgconv: %s\n  (%s)\n", e.what(), WideToUtf8(e.GetDetail()).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "imgconv: %s\n", e.what());
    }
    return 1;
}
