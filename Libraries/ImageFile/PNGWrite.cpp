// Writing PNG files.
#include <cstring>

#include "Libraries/ImageFile/PNGImageFile.h"
#include "platform/ByteOrder.h"
#include "support/StringConvert.h"
#include "support/ZLib.h"

namespace {
constexpr DWORD kIHDR = PNGImageFile::Type('I', 'H', 'D', 'R');
constexpr DWORD kIDAT = PNGImageFile::Type('I', 'D', 'A', 'T');
constexpr DWORD kIEND = PNGImageFile::Type('I', 'E', 'N', 'D');
constexpr DWORD kIdatSize = 65536;

}  // namespace

// The compressed rows form one continuous zlib stream that is cut into IDAT chunks wherever the
// 65,536-byte buffer fills, so chunk borders have no relation to row borders. An exception midway
// leaves the chunks already written in the stream.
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
    // A null palette leaves colour type 0, so the samples are stored as plain grey levels and no
    // PLTE follows.
    if (palette) hd.colorType = 3;
    hd.width = DWORD(w), hd.height = DWORD(h);
    header = hd;

    auto engine = std::make_unique<FilterEngineWrite>(bits);
    // Rows of 1-bit pixels are padded to whole bytes: 10 pixels give (10 + 7) / 8 = 2 bytes. The
    // product is formed in 64 bits so that a wide 32-bit picture cannot overflow it.
    int rowBytes = int((std::int64_t(w) * bits + 7) / 8);
    engine->SetRowBytes(rowBytes);
    // The reference is taken before the move. It stays valid because moving the pointer into
    // filterEngine does not move the object.
    FilterEngineWrite& filter = *engine;
    filterEngine = std::move(engine);

    BYTE ihdr[13];
    byteorder::StoreBE32(ihdr, hd.width);
    byteorder::StoreBE32(ihdr + 4, hd.height);
    ihdr[8] = hd.bitDepth, ihdr[9] = hd.colorType, ihdr[10] = ihdr[11] = ihdr[12] = 0;
    Chunk::Write(*stream, kIHDR, ihdr, 13);
    if (palette) {
        std::vector<BYTE> plte;
        // One entry for every value a pixel can hold: 2 entries (6 bytes) at 1 bit, 256 entries
        // (768 bytes) at 8 bits.
        for (int i = 0; i < (1 << bits); ++i)
            plte.insert(plte.end(), {palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue});
        Chunk::Write(*stream, Type('P', 'L', 'T', 'E'), plte.data(), DWORD(plte.size()));
    }

    ZLib::Deflator deflater(6);
    std::vector<BYTE> output(kIdatSize);
    deflater.SetOutput(output);
    // Must run after every deflate step: a full buffer is written out and handed back empty,
    // otherwise the deflater would have no room to go on.
    auto flushFull = [&]() {
        if (deflater.OutputFull()) {
            Chunk::Write(*stream, kIDAT, output.data(), kIdatSize);
            deflater.SetOutput(output);
        }
    };
    std::vector<BYTE> row(std::size_t(rowBytes) + 1);
    try {
        for (int y = 0; y < h; ++y) {
            // The row is copied behind its filter byte because filtering and the red-blue exchange
            // change it in place, and the source picture must stay as it is.
            std::memcpy(row.data() + 1, in.RowAddress(y), rowBytes);
            filter.Filter(row.data());
            // Every filter works per byte position within a pixel, so exchanging after
            // filtering gives the filtered form of the exchanged row.
            if (bits == 24)
                SwapRedBlue24(row.data() + 1, w);
            else if (bits == 32)
                SwapRedBlue32(row.data() + 1, w);
            deflater.SetInput(row);
            while (!deflater.InputEmpty()) {
                deflater.Deflate(Z_NO_FLUSH);
                flushFull();
            }
        }
        while (!deflater.Finish()) flushFull();
    } catch (const ZLib::Error& e) {
        IMAGEFILE_THROW(Utf8ToWide(e.what()), kWhere);
    }
    // Writes the last, partly filled buffer. Nothing is written when no bytes are pending, which
    // avoids an empty IDAT.
    if (DWORD used = kIdatSize - deflater.AvailOut()) Chunk::Write(*stream, kIDAT, output.data(), used);
    Chunk::Write(*stream, kIEND, nullptr, 0);
}
