// Writing PNG files.
#include <zlib.h>

#include <cstring>

#include "Libraries/ImageFile/PNGImageFile.h"

namespace {
constexpr DWORD kIHDR = PNGImageFile::Type('I', 'H', 'D', 'R');
constexpr DWORD kIDAT = PNGImageFile::Type('I', 'D', 'A', 'T');
constexpr DWORD kIEND = PNGImageFile::Type('I', 'E', 'N', 'D');
constexpr uInt kIdatSize = 65536;

void PutBE32(BYTE* p, DWORD v) {
    p[0] = BYTE(v >> 24), p[1] = BYTE(v >> 16), p[2] = BYTE(v >> 8), p[3] = BYTE(v);
}

class Deflater {
  public:
    explicit Deflater(int level) {
        if (deflateInit(&z_, level) != Z_OK) throw std::bad_alloc();
    }
    ~Deflater() { deflateEnd(&z_); }
    z_stream z_{};
};

[[noreturn]] void ThrowDeflate(int result) {
    const wchar_t* text = L"zlib deflate";
    if (result == Z_BUF_ERROR)
        text = L"zlib deflate - buffer error";
    else if (result == Z_DATA_ERROR)
        text = L"zlib deflate - bad data";
    IMAGEFILE_THROW(text, "PNGImageFile::WriteImage");
}
}  // namespace

void PNGImageFile::WriteImage(ImageIn& in) {
    static const char* const kWhere = "PNGImageFile::WriteImage";
    stream->Write("\x89PNG\r\n\x1a\n", 8);
    int w = 0, h = 0;
    in.GetSize(w, h);
    int bits = in.BitsPerPixel();
    Header hd;
    hd.bitDepth = 8;
    hd.colorType = 0;
    switch (bits) {
        case 1:
            hd.bitDepth = 1;
            break;
        case 8:
            break;
        case 24:
            hd.colorType = 2;
            break;
        case 32:
            hd.colorType = 6;
            break;
        default:
            IMAGEFILE_THROW(L"unsupported bit depth", kWhere);
    }
    if (w <= 0 || h <= 0) IMAGEFILE_THROW(L"invalid image size", kWhere);
    // A picture of colours (not grey levels) keeps them: it is written with its palette.
    const RGBQUAD* palette = bits <= 8 ? in.Palette() : nullptr;
    if (palette) hd.colorType = 3;
    hd.width = DWORD(w), hd.height = DWORD(h);
    header = hd;

    auto engine = std::make_unique<FilterEngineWrite>(bits);
    int rowBytes = int((std::int64_t(w) * bits + 7) / 8);
    engine->SetRowBytes(rowBytes);
    FilterEngineWrite& filter = *engine;
    filterEngine = std::move(engine);

    BYTE ihdr[13];
    PutBE32(ihdr, hd.width);
    PutBE32(ihdr + 4, hd.height);
    ihdr[8] = hd.bitDepth, ihdr[9] = hd.colorType, ihdr[10] = ihdr[11] = ihdr[12] = 0;
    Chunk::Write(*stream, kIHDR, ihdr, 13);
    if (palette) {
        std::vector<BYTE> plte;
        for (int i = 0; i < (1 << bits); ++i)
            plte.insert(plte.end(), {palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue});
        Chunk::Write(*stream, Type('P', 'L', 'T', 'E'), plte.data(), DWORD(plte.size()));
    }

    Deflater deflater(6);
    z_stream& z = deflater.z_;
    std::vector<BYTE> output(kIdatSize);
    z.next_out = output.data();
    z.avail_out = kIdatSize;
    auto flushFull = [&]() {
        if (z.avail_out == 0) {
            Chunk::Write(*stream, kIDAT, output.data(), kIdatSize);
            z.next_out = output.data();
            z.avail_out = kIdatSize;
        }
    };
    std::vector<BYTE> row(std::size_t(rowBytes) + 1);
    for (int y = 0; y < h; ++y) {
        std::memcpy(row.data() + 1, in.RowAddress(y), rowBytes);
        filter.Filter(row.data());
        // Every filter works per byte position within a pixel, so exchanging after
        // filtering gives the filtered form of the exchanged row.
        if (bits == 24)
            SwapRedBlue24(row.data() + 1, w);
        else if (bits == 32)
            SwapRedBlue32(row.data() + 1, w);
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        while (z.avail_in > 0) {
            int result = deflate(&z, Z_NO_FLUSH);
            if (result != Z_OK && !(result == Z_BUF_ERROR && z.avail_in == 0)) ThrowDeflate(result);
            flushFull();
        }
    }
    for (;;) {
        int result = deflate(&z, Z_FINISH);
        if (result != Z_OK && result != Z_STREAM_END && !(result == Z_BUF_ERROR && z.avail_out == 0))
            ThrowDeflate(result);
        if (result == Z_STREAM_END) {
            DWORD used = kIdatSize - z.avail_out;
            if (used) Chunk::Write(*stream, kIDAT, output.data(), used);
            break;
        }
        flushFull();
    }
    Chunk::Write(*stream, kIEND, nullptr, 0);
}
