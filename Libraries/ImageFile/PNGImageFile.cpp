// Reading PNG files.
#include "Libraries/ImageFile/PNGImageFile.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "Libraries/mfcgdi/PixelMemory.h"
#include "platform/ByteOrder.h"
#include "support/StringConvert.h"
#include "support/ZLib.h"

namespace {
constexpr DWORD kIHDR = PNGImageFile::Type('I', 'H', 'D', 'R');
constexpr DWORD kIDAT = PNGImageFile::Type('I', 'D', 'A', 'T');
constexpr DWORD kIEND = PNGImageFile::Type('I', 'E', 'N', 'D');
constexpr DWORD kPLTE = PNGImageFile::Type('P', 'L', 'T', 'E');
const BYTE kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// Deflate cannot expand data by more than this factor; a picture needing more inflated
// bytes than its stored data could give is refused before anything is allocated.
constexpr std::uint64_t kMaxInflateRatio = 1032;
// Image data inflated in one step hold at most this much, the inflated rows with the IDAT
// chunks joined; larger pictures are read row by row, which needs no more than two rows.
constexpr std::uint64_t kMaxWholeData = std::uint64_t(256) << 20;

// Gives the value ChunkCrc gives for an IDAT chunk, computed by libdeflate; the type bytes come
// first because the PNG CRC covers them.
DWORD IdatCrc(const BYTE* data, std::size_t length) {
    static const BYTE kType[4] = {'I', 'D', 'A', 'T'};
    return DWORD(libdeflate_crc32(libdeflate_crc32(0, kType, 4), data, length));
}

// A block of pixel memory of at least the bytes asked for; memory is null when none could be had.
struct PixelBlock {
    // Rounds the size up to a multiple of 64, so 100 becomes 128. this->bytes is the rounded
    // member; the plain name would mean the parameter.
    explicit PixelBlock(std::size_t bytes)
        : bytes((bytes + 63) / 64 * 64), memory(AllocatePixelMemory(this->bytes, false)) {}
    // Hands back the rounded size, the same one the memory was allocated with.
    ~PixelBlock() { FreePixelMemory(memory, bytes); }
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;
    // Must stay declared before memory, whose initialiser reads it.
    std::size_t bytes;
    BYTE* memory;
};

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// A zlib stream inflated into exactly size bytes; false when it is damaged or inflates to
// another size.
bool InflateExactly(const BYTE* in, std::size_t length, BYTE* out, std::size_t size) {
    // Each thread makes one decompressor at its first call and keeps it for later pictures. If it
    // could not be made, the function returns false and the rows are read the other way.
    static thread_local std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(
        libdeflate_alloc_decompressor());
    // With null for the actual size, libdeflate reports success only when the output is filled
    // completely.
    return decompressor && libdeflate_zlib_decompress(decompressor.get(), in, length, out, size, nullptr) ==
                               LIBDEFLATE_SUCCESS;
}

}  // namespace

// Ties each known chunk type to the member that parses and keeps it; the three text types share
// one. IHDR, IDAT and IEND are not in the table, because OpenRead and the image readers handle
// them directly.
PNGImageFile::PNGImageFile(ImageFileStream* stream) : ImageFile(stream) {
    chunkTable = {{kPLTE, &PLTE},
                  {Type('t', 'R', 'N', 'S'), &tRNS},
                  {Type('g', 'A', 'M', 'A'), &gAMA},
                  {Type('c', 'H', 'R', 'M'), &cHRMChunk},
                  {Type('s', 'R', 'G', 'B'), &sRGB},
                  {Type('i', 'C', 'C', 'P'), &iCCP},
                  {Type('t', 'E', 'X', 't'), &text},
                  {Type('z', 'T', 'X', 't'), &text},
                  {Type('i', 'T', 'X', 't'), &text},
                  {Type('b', 'K', 'G', 'D'), &bKGD},
                  {Type('p', 'H', 'Y', 's'), &pHYsChunk},
                  {Type('s', 'B', 'I', 'T'), &sBIT},
                  {Type('s', 'P', 'L', 'T'), &sPLT},
                  {Type('h', 'I', 'S', 'T'), &hIST},
                  {Type('t', 'I', 'M', 'E'), &tIMEChunk}};
}

PNGImageFile::~PNGImageFile() = default;

// Reads everything before the image data and checks it. On return chunk holds the header of the
// first IDAT and the stream stands at its data; ReadImage starts from that state, so this has to
// run first.
void PNGImageFile::OpenRead(CameraInfo* camera, std::vector<BYTE>*) {
    static const char* const kWhere = "PNGImageFile::OpenRead";
    // Without this a second call would take chunks that may appear once for repeated ones.
    for (auto& entry : chunkTable) entry.second->seen = false;
    BYTE signature[8];
    if (BytesLeft() < 8 || stream->Read(signature, 8) != 8 || std::memcmp(signature, kSignature, 8) != 0)
        IMAGEFILE_THROW(L"invalid png signature", kWhere);

    chunk.ReadHeader(*stream);
    if (chunk.type != kIHDR) IMAGEFILE_THROW(L"invalid png header", kWhere);
    // Has to come before ReadData, which writes length bytes into the 13 of h.
    if (chunk.length != 13) IMAGEFILE_THROW(L"invalid chunk data size", "PNGImageFile::Chunk::ReadData");
    BYTE h[13];
    chunk.ReadData(*stream, h);
    header.width = byteorder::LoadBE32(h), header.height = byteorder::LoadBE32(h + 4);
    header.bitDepth = h[8], header.colorType = h[9], header.compression = h[10], header.filter = h[11],
    header.interlace = h[12];
    if (header.width == 0 || header.height == 0) IMAGEFILE_THROW(L"invalid png header", kWhere);
    // A picture past the program's cap is said to be too large, as the other readers say it,
    // before the header's own size limit calls it invalid.
    CheckPictureSize(header.width, header.height, kWhere);
    if (!CheckHeader(header)) IMAGEFILE_THROW(L"invalid png header", kWhere);
    outputWidth = int(header.width);
    outputHeight = int(header.height);

    bool afterPalette = false;   // a PLTE was read
    bool followerEarly = false;  // a chunk that must follow PLTE came before it
    for (;;) {
        chunk.ReadHeader(*stream);
        if (chunk.type == kIDAT) break;
        if (chunk.type == kIHDR || chunk.type == kIEND) IMAGEFILE_THROW(L"invalid chunk order", kWhere);
        auto found = chunkTable.find(chunk.type);
        if (found == chunkTable.end()) {
            chunk.Skip(*stream);
            continue;
        }
        ChunkType& handler = *found->second;
        // A handler of order 2 must come before PLTE, and one of order 4 needs a PLTE before it. A
        // second chunk is refused unless the handler allows several.
        if ((handler.order == 2 && afterPalette) || (handler.order == 4 && !afterPalette) ||
            (handler.seen && !handler.multiple))
            IMAGEFILE_THROW(L"invalid chunk order", kWhere);
        // Order 3 must follow PLTE if there is one. Whether one is still to come is not known yet,
        // so this is only noted and judged after the loop.
        if (handler.order == 3 && !afterPalette) followerEarly = true;
        handler.seen = true;
        handler.ReadChunkData(*stream, chunk);
        if (chunk.type == kPLTE) afterPalette = true;
    }

    int ct = header.colorType;
    bitDepth = header.bitDepth;
    if (ct == 3 && !PLTE.seen) IMAGEFILE_THROW(L"no palette supplied", kWhere);
    if (PLTE.seen && (ct == 0 || ct == 4 || followerEarly))
        IMAGEFILE_THROW(L"palette in non-palette image", kWhere);
    if (PLTE.seen) {
        std::size_t n = PLTE.value.size();
        // An entry has three bytes, and there are at most 256. A palette picture may not have more
        // entries than its indices can reach: 2 bits allow 3 << 2 = 12 bytes, four entries.
        if (n % 3 != 0 || n > 768 || (ct == 3 && n > (std::size_t(3) << bitDepth)))
            IMAGEFILE_THROW(L"bad palette size", kWhere);
    }
    // Holds 256 entries whatever the file gives, the missing ones black, so that DeliverRow can
    // look up any 8-bit index without a test.
    palette_.assign(768, 0);
    if (PLTE.seen) std::memcpy(palette_.data(), PLTE.value.data(), PLTE.value.size());
    bool transparent = tRNS.seen;
    if (transparent) {
        const std::vector<BYTE>& t = tRNS.value;
        // tRNS is refused beside a real alpha channel. Grey needs one 16-bit value, RGB three; a
        // palette picture has one alpha byte per entry, checked below.
        if (ct == 4 || ct == 6 || (ct == 0 && t.size() != 2) || (ct == 2 && t.size() != 6))
            IMAGEFILE_THROW(L"invalid simple transparency", kWhere);
        if (ct == 3) {
            std::size_t entries = PLTE.value.size() / 3;
            if (t.size() > entries) IMAGEFILE_THROW(L"invalid palette size", kWhere);
            // Entries the chunk does not reach stay at 255, opaque.
            alpha_.assign(256, 255);
            std::memcpy(alpha_.data(), t.data(), t.size());
        } else {
            // Kept as the file's sample values, not scaled, because DeliverRow compares them with
            // the samples as stored.
            for (std::size_t i = 0; i < t.size() / 2; ++i) key_[i] = byteorder::LoadBE16(t.data() + 2 * i);
        }
    }

    if (tIMEChunk.seen && camera) {
        const tIME& t = tIMEChunk.value;
        // A year past 9999 would not fit; the text is cut at 19 characters then.
        char date[40];
        std::snprintf(date, sizeof date, "%4d:%02d:%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                      t.minute, t.second);
        // Copies one byte less than the field holds and ends it by hand, as a longer text would
        // bring no terminator along.
        std::memcpy(camera->date, date, sizeof camera->date - 1);
        camera->date[sizeof camera->date - 1] = 0;
    }

    // pngChannels_ and bitDepth describe the samples in the file, while channels and bitsPerPixel
    // describe the picture handed out; the two differ once alpha is added.
    pngChannels_ = ChannelsOf(ct);
    filterEngine = std::make_unique<FilterEngine>(pngChannels_ * bitDepth);
    width = int(header.width);
    height = int(header.height);
    channels = pngChannels_;
    bitsPerPixel = bitDepth * pngChannels_;
    alphaMode = 0;
    // Grey with alpha, and any picture with tRNS, is delivered as four 8-bit channels whatever the
    // depth in the file.
    if (ct == 4 || transparent) channels = 4, bitsPerPixel = 32;

    // The stored data must be able to give every filtered row.
    if (FilteredBytes() / kMaxInflateRatio > std::uint64_t(chunk.length) + BytesLeft())
        IMAGEFILE_THROW(L"Unexpected end of file", kWhere);
}

// Size of the image data once inflated: for each row its bytes and one filter byte. A pass without
// columns adds nothing, since PNG stores no filter bytes for it either. An 8-bit RGB picture of 5
// x 5 without interlacing gives (15 + 1) * 5 = 80.
std::uint64_t PNGImageFile::FilteredBytes() const {
    std::uint64_t bytes = 0;
    for (int pass = header.interlace ? 1 : 0; pass <= (header.interlace ? 7 : 0); ++pass) {
        Pass p = PassGeometry(pass, width, height, pngChannels_ * bitDepth);
        if (p.columns > 0) bytes += std::uint64_t(p.rowBytes + 1) * std::uint64_t(p.rows);
    }
    return bytes;
}

void PNGImageFile::ReadImage(ImageOut& out) {
    static const char* const kWhere = "PNGImageFile::ReadImage";
    int ct = header.colorType;
    int sinkBits = PictureDepth();
    CheckSink(out, sinkBits, kWhere);
    // MapRaw lets DeliverRow copy packed rows unchanged, so it needs a sink of the picture's own
    // depth and no tRNS, which widens the pixels.
    sampleMapping = (out.BitsPerPixel() == bitsPerPixel && !tRNS.seen) ? MapRaw
                    : ct == 3                                          ? MapIndex
                                                                       : MapScale;
    // With tRNS the palette is already applied in DeliverRow, which writes full colours.
    if (ct == 3 && !tRNS.seen) out.SetPalette(palette_.data());

    ReadImageData(out);

    // The chunks after the image data, up to IEND.
    while (chunk.type != kIEND) {
        // The row reader stops once the picture is complete, so further IDAT chunks can turn up
        // here; they are not in the table and are skipped.
        auto found = chunkTable.find(chunk.type);
        if (found == chunkTable.end()) {
            chunk.Skip(*stream);
        } else {
            // After the image data only handlers of order 0 are accepted.
            if (found->second->order != 0) IMAGEFILE_THROW(L"invalid chunk after IEND", kWhere);
            found->second->seen = true;
            found->second->ReadChunkData(*stream, chunk);
        }
        chunk.ReadHeader(*stream);
    }
}

void PNGImageFile::ReadImageData(ImageOut& out) {
    // A false result means that no row was delivered and that chunk and the stream position are as
    // before, so the row reader can start from the beginning.
    if (!ReadImageDataWhole(out)) ReadImageDataByRows(out);
}

// Inflates all the image data in one step from the mapped file, then unfilters and delivers the
// rows. Whatever it cannot take is reported by false and left to ReadImageDataByRows, which also
// raises the error for damaged data.
bool PNGImageFile::ReadImageDataWhole(ImageOut& out) {
    const std::uint64_t inflated = FilteredBytes();
    if (inflated == 0 || inflated > kMaxWholeData) return false;
    UINT size = 0;
    const BYTE* file = nullptr;
    try {
        file = stream->MapRead(size);
    } catch (const ImageFile::Exception&) {
        return false;
    }
    // The IDAT chunks up to the next chunk's header, each whole and with its CRC right:
    // anything else is left to the row-by-row reading, which fails where it does.
    std::vector<std::pair<const BYTE*, DWORD>> pieces;
    std::uint64_t compressed = 0;
    std::uint64_t at = stream->Tell();
    // Works on a copy, so that chunk still describes the first IDAT if this gives up.
    Chunk next = chunk;
    while (next.type == kIDAT) {
        // The 12 bytes are this chunk's CRC and the 8-byte header of the next chunk, which is read
        // further down.
        if (!file || at > size || std::uint64_t(next.length) + 12 > size - at) return false;
        const BYTE* data = file + at;
        if (next.check && byteorder::LoadBE32(data + next.length) != IdatCrc(data, next.length)) return false;
        pieces.emplace_back(data, next.length);
        compressed += next.length;
        // Moves past the data and CRC to the next header; the 8 added below lead on to that
        // chunk's data.
        at += std::uint64_t(next.length) + 4;
        next.length = byteorder::LoadBE32(file + at);
        next.type = byteorder::LoadBE32(file + at + 4);
        at += 8;
        if (next.length > 0x7FFFFFFF) return false;
    }
    // Seek takes positions up to 2 GB.
    if (at > 0x7FFFFFFF || inflated + (pieces.size() > 1 ? compressed : 0) > kMaxWholeData) return false;

    std::vector<BYTE> joined;
    try {
        // A single chunk is inflated straight from the mapping. Several must be joined first,
        // because libdeflate takes its input as one block.
        if (pieces.size() > 1) {
            joined.reserve(std::size_t(compressed));
            for (const auto& piece : pieces)
                joined.insert(joined.end(), piece.first, piece.first + piece.second);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // front() needs at least one piece, which holds because OpenRead leaves chunk on an IDAT.
    const BYTE* source = pieces.size() > 1 ? joined.data() : pieces.front().first;
    // zlib refuses distances past a window smaller than its largest, libdeflate does not.
    if (compressed < 2 || source[0] >> 4 != 7) return false;
    // Pixel memory: counted in the pixel budget, and a picture of the same size as the last
    // finds its pages already there.
    PixelBlock rows{std::size_t(inflated)};
    if (!rows.memory || !InflateExactly(source, std::size_t(compressed), rows.memory, std::size_t(inflated)))
        return false;
    joined = {};
    // From here there is no way back to the row reader: stream and chunk now stand at the chunk
    // after the image data, where ReadImage goes on.
    stream->Seek(INT(at), 0);
    chunk = next;

    int bpp = pngChannels_ * bitDepth;
    // Serves as the row above for the first row of each pass. It has the size of a full-width row
    // with its filter byte, which no pass exceeds.
    std::vector<BYTE> zeros(std::size_t((std::int64_t(width) * bpp + 7) / 8) + 1, 0);
    BYTE* row = rows.memory;
    // Runs once, for pass 0, without interlacing, and over passes 1 to 7 with it.
    for (int pass = header.interlace ? 1 : 0; pass <= (header.interlace ? 7 : 0); ++pass) {
        Pass geometry = PassGeometry(pass, width, height, bpp);
        if (geometry.columns == 0 || geometry.rows == 0) continue;
        filterEngine->SetRowBytes(int(geometry.rowBytes));
        const BYTE* previous = zeros.data();
        for (int y = 0; y < geometry.rows; ++y) {
            filterEngine->Filter(row, previous);
            DeliverRow(out, row + 1, geometry, geometry.y0 + y * geometry.dy);
            // Rows lie one behind the other and are unfiltered in place, so the row above is ready
            // when the next one needs it.
            previous = row;
            row += geometry.rowBytes + 1;
        }
    }
    return true;
}

// Inflates one row at a time, keeping just that row and the one above, so the size of the picture
// data does not matter. It is also the way for streams that cannot be mapped.
void PNGImageFile::ReadImageDataByRows(ImageOut& out) {
    int bpp = pngChannels_ * bitDepth;
    int pass = header.interlace ? 1 : 0;
    Pass geometry = PassGeometry(pass, width, height, bpp);
    // Moves geometry on to the next pass that has pixels and returns false after pass 7. The
    // caller must then set the row size again, as it may differ.
    auto nextPass = [&]() {
        // Passes with no pixel are skipped.
        while (++pass <= 7) {
            geometry = PassGeometry(pass, width, height, bpp);
            if (geometry.columns > 0 && geometry.rows > 0) return true;
        }
        return false;
    };
    if (pass == 1 && (geometry.columns == 0 || geometry.rows == 0) && !nextPass()) return;

    std::vector<BYTE> bufferA(std::size_t(geometry.rowBytes) + 1, 0),
        bufferB(std::size_t(geometry.rowBytes) + 1, 0);
    if (header.interlace) {
        // Buffers big enough for the widest pass, so that no pass reallocates.
        std::size_t widest = std::size_t((std::int64_t(width) * bpp + 7) / 8) + 1;
        bufferA.assign(widest, 0);
        bufferB.assign(widest, 0);
    }
    BYTE* current = bufferA.data();
    BYTE* previous = bufferB.data();
    filterEngine->SetRowBytes(int(geometry.rowBytes));

    ZLib::Inflator inflater;
    std::size_t rowSize = std::size_t(geometry.rowBytes) + 1;
    // The inflater writes straight into the row buffer, filter byte first; the row is complete
    // when the buffer is full.
    inflater.SetOutput(current, std::uint32_t(rowSize));
    int row = 0;
    bool complete = false;
    // Image data are read in pieces, so that a chunk of any size needs no buffer of its
    // size; its CRC is checked when its end is reached.
    auto consume = [&](BYTE* data, std::size_t size) {
        // A piece may end in the middle of a row. The output set earlier stays in place, and the
        // next piece goes on filling it.
        inflater.SetInput(data, std::uint32_t(size));
        while (!inflater.InputEmpty() && !complete && !inflater.IsEnd()) {
            try {
                inflater.Inflate();
            } catch (const ZLib::Error& e) {
                IMAGEFILE_THROW(Utf8ToWide(e.what()), "PNGImageFile::ReadImageData");
            }
            // The buffer is not full when the input has run out or the zlib stream has ended; the
            // loop condition tells which.
            if (!inflater.OutputFull()) continue;
            filterEngine->Filter(current, previous);
            DeliverRow(out, current + 1, geometry, geometry.y0 + row * geometry.dy);
            // The finished row becomes the row above, and the older buffer is filled next.
            std::swap(current, previous);
            if (++row == geometry.rows) {
                row = 0;
                if (!header.interlace || !nextPass()) {
                    complete = true;
                    break;
                }
                rowSize = std::size_t(geometry.rowBytes) + 1;
                filterEngine->SetRowBytes(int(geometry.rowBytes));
                // The first row of a pass has no row above; without this the last row of the pass
                // before would be added to it.
                std::memset(previous, 0, rowSize);
            }
            // Has to come after the swap and a change of pass, since these decide the buffer and
            // the row size.
            inflater.SetOutput(current, std::uint32_t(rowSize));
        }
    };
    constexpr DWORD kPiece = 1 << 18;
    std::vector<BYTE> piece;
    while (chunk.type == kIDAT && !complete) {
        // Makes sure the whole chunk is there before any of it is inflated.
        if (std::uint64_t(chunk.length) + 4 > BytesLeft())
            IMAGEFILE_THROW(L"Unexpected end of file", "PNGImageFile::Chunk::ReadData");
        // The buffer holds at most 256 KiB and less for a shorter chunk.
        piece.resize(std::min(chunk.length, kPiece));
        // Starts with the type bytes alone; the loop adds the data piece by piece.
        DWORD crc = ChunkCrc(chunk.type, nullptr, 0);
        for (DWORD left = chunk.length; left > 0;) {
            DWORD n = std::min(left, kPiece);
            if (stream->Read(piece.data(), n) != n)
                IMAGEFILE_THROW(L"Unexpected end of file", "PNGImageFile::Chunk::ReadData");
            crc = DWORD(crc32(crc, piece.data(), n));
            // Does nothing more once the picture is complete, but the loop reads on so that the
            // CRC covers the whole chunk and the stream ends up at the next header.
            consume(piece.data(), n);
            left -= n;
        }
        BYTE stored[4];
        if (stream->Read(stored, 4) != 4)
            IMAGEFILE_THROW(L"Unexpected end of file", "PNGImageFile::Chunk::ReadData");
        if (chunk.check && byteorder::LoadBE32(stored) != crc)
            IMAGEFILE_THROW(L"crc error reading chunk", "PNGImageFile::Chunk::ReadData");
        chunk.ReadHeader(*stream);
    }
    // IDAT chunks that end early leave the missing rows as the sink held them.
}

// Writes one unfiltered row into line y of the sink; in points behind the filter byte. Pixel k
// goes to column x0 + k * dx, so an interlaced pass touches only its own pixels. Colours change
// from red, green, blue in the file to blue, green, red, and of 16-bit samples only the high byte
// is kept.
void PNGImageFile::DeliverRow(ImageOut& out, const BYTE* in, const Pass& p, int y) {
    BYTE* dst = out.RowAddress(y);
    int ct = header.colorType;
    int d = bitDepth;
    int n = p.columns;
    if (tRNS.seen) {
        // Every pixel becomes blue, green, red, alpha.
        auto put = [&](int k, BYTE r, BYTE g, BYTE b, BYTE a) {
            BYTE* o = dst + std::size_t(p.x0 + k * p.dx) * 4;
            o[0] = b, o[1] = g, o[2] = r, o[3] = a;
        };
        if (d < 8 || ct == 3) {
            // A palette picture has at most 8 bits, as CheckHeader ensures, so this is at least 1.
            int perByte = 8 / d;
            int mask = (1 << d) - 1;
            int top = mask;
            for (int k = 0; k < n; ++k) {
                // Packed samples start at the high bits of a byte. With d = 2, sample 5 is in byte
                // 1 and is shifted down by 8 - 2 * (1 + 1) = 4.
                int s = d == 8 ? in[k] : (in[k / perByte] >> (8 - d * (k % perByte + 1))) & mask;
                if (ct == 3) {
                    put(k, palette_[3 * s], palette_[3 * s + 1], palette_[3 * s + 2], alpha_[s]);
                } else {
                    // Scales to 0 to 255 with rounding: for 2 bits top is 3, and sample 1 gives
                    // (255 + 1) / 3 = 85.
                    BYTE g = BYTE((s * 255 + top / 2) / top);
                    put(k, g, g, g, s == key_[0] ? 0 : 255);
                }
            }
        } else if (ct == 0) {
            for (int k = 0; k < n; ++k) {
                // The key is compared with all 16 bits although only the high byte is delivered,
                // so two pixels of the same grey can differ in alpha.
                int s = d == 8 ? in[k] : byteorder::LoadBE16(in + 2 * k);
                BYTE g = d == 8 ? in[k] : in[2 * k];
                put(k, g, g, g, s == key_[0] ? 0 : 255);
            }
        } else {  // colour type 2
            for (int k = 0; k < n; ++k) {
                int r, g, b;
                if (d == 8)
                    r = in[3 * k], g = in[3 * k + 1], b = in[3 * k + 2];
                else
                    r = byteorder::LoadBE16(in + 6 * k), g = byteorder::LoadBE16(in + 6 * k + 2),
                    b = byteorder::LoadBE16(in + 6 * k + 4);
                bool keyed = r == key_[0] && g == key_[1] && b == key_[2];
                // Bytes per sample. For 16 bits and k = 2, red starts at byte 12, green at 14 and
                // blue at 16.
                int step = d / 8;
                put(k, in[3 * step * k], in[3 * step * k + step], in[3 * step * k + 2 * step],
                    keyed ? 0 : 255);
            }
        }
        return;
    }
    int step = d == 16 ? 2 : 1;  // the high byte of a 16-bit sample comes first
    switch (ct) {
        case 6:
            for (int k = 0; k < n; ++k) {
                const BYTE* s = in + std::size_t(k) * 4 * step;
                BYTE* o = dst + std::size_t(p.x0 + k * p.dx) * 4;
                o[0] = s[2 * step], o[1] = s[step], o[2] = s[0], o[3] = s[3 * step];
            }
            break;
        case 4:
            for (int k = 0; k < n; ++k) {
                const BYTE* s = in + std::size_t(k) * 2 * step;
                BYTE* o = dst + std::size_t(p.x0 + k * p.dx) * 4;
                // The one grey value fills all three colours, matching the 32 bits a pixel that
                // OpenRead sets for type 4.
                o[0] = o[1] = o[2] = s[0], o[3] = s[step];
            }
            break;
        case 2:
            for (int k = 0; k < n; ++k) {
                const BYTE* s = in + std::size_t(k) * 3 * step;
                BYTE* o = dst + std::size_t(p.x0 + k * p.dx) * 3;
                o[0] = s[2 * step], o[1] = s[step], o[2] = s[0];
            }
            break;
        default:  // grey and palette
            if (d == 16) {
                for (int k = 0; k < n; ++k) dst[p.x0 + k * p.dx] = in[2 * k];
            } else if (p.dx == 1 && sampleMapping == MapRaw) {
                // Here pixels lie side by side and keep their depth, so packed samples can be
                // copied as whole bytes.
                std::memcpy(dst, in, std::size_t(p.rowBytes));
            } else {
                // Left for rows whose pixels are spread out by interlacing or whose depth differs
                // in the sink.
                UnpackPixels(dst, in, n, d, 1, p.dx, p.x0, sampleMapping);
            }
            break;
    }
}
