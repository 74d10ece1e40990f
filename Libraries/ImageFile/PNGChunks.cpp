// PNG chunks, the chunk handlers, the header check and the pass geometry.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Libraries/ImageFile/PNGImageFile.h"
#include "platform/ByteOrder.h"

// Runs the CRC over the four type bytes in file order and then over the data; the length field is
// not part of it. With length 0 it gives the CRC of the type alone, which ReadImageDataByRows
// takes as its starting value.
DWORD PNGImageFile::ChunkCrc(DWORD type, const void* data, std::size_t length) {
    BYTE typeBytes[4];
    byteorder::StoreBE32(typeBytes, type);
    uLong crc = crc32(0, typeBytes, 4);
    const BYTE* p = static_cast<const BYTE*>(data);
    while (length > 0) {
        // zlib takes the length as a uInt, which can be narrower than size_t, so long data goes in
        // pieces of at most 1 GiB.
        uInt piece = uInt(std::min<std::size_t>(length, 0x40000000));
        crc = crc32(crc, p, piece);
        p += piece;
        length -= piece;
    }
    return DWORD(crc);
}

namespace {
// Checked before reading, so that every stream ends with the same text.
bool Holds(ImageFileStream& stream, std::uint64_t count) {
    UINT position = stream.Tell();
    UINT size = stream.Size();
    // Testing the position first keeps size - position from wrapping when an earlier seek went
    // past the end.
    return position <= size && count <= size - position;
}
}  // namespace

void PNGImageFile::Chunk::ReadHeader(ImageFileStream& stream) {
    BYTE bytes[8];
    if (!Holds(stream, 8) || stream.Read(bytes, 8) != 8)
        IMAGEFILE_THROW(L"Unexpected end of file", "PNGImageFile::Chunk::ReadHeader");
    length = byteorder::LoadBE32(bytes);
    type = byteorder::LoadBE32(bytes + 4);
    // PNG limits a length to 31 bits, so length + 4 still fits 32 bits afterwards.
    if (length > 0x7FFFFFFF) IMAGEFILE_THROW(L"invalid chunk data size", "PNGImageFile::Chunk::ReadHeader");
}

// Steps over the data and the 4 CRC bytes without checking the CRC. The bounds are tested here
// because Seek accepts a target past the end.
void PNGImageFile::Chunk::Skip(ImageFileStream& stream) {
    UINT position = stream.Tell();
    UINT size = stream.Size();
    if (position > size || std::uint64_t(length) + 4 > size - position)
        IMAGEFILE_THROW(L"Unexpected end of file", "PNGImageFile::Chunk::Skip");
    stream.Seek(INT(position + length + 4), 0);
}

// The stream must stand just behind the chunk header and ends up behind the CRC, at the next
// chunk. The destination must have room for length bytes; nothing here can check that.
void PNGImageFile::Chunk::ReadData(ImageFileStream& stream, void* destination) {
    BYTE stored[4];
    if (!Holds(stream, std::uint64_t(length) + 4) || stream.Read(destination, length) != length ||
        stream.Read(stored, 4) != 4)
        IMAGEFILE_THROW(L"Unexpected end of file", "PNGImageFile::Chunk::ReadData");
    crc = byteorder::LoadBE32(stored);
    if (check && crc != ChunkCrc(type, destination, length))
        IMAGEFILE_THROW(L"crc error reading chunk", "PNGImageFile::Chunk::ReadData");
}

void PNGImageFile::Chunk::ReadData(ImageFileStream& stream, std::vector<BYTE>& destination) {
    // Bounds the chunks held whole in memory. IDAT data does not come through here; it is read in
    // pieces or from the mapping.
    if (length > kMaxChunkData) IMAGEFILE_THROW(L"invalid chunk data size", "PNGImageFile::Chunk::ReadData");
    // Nothing is allocated for data the stream cannot hold.
    UINT position = stream.Tell();
    UINT size = stream.Size();
    if (position > size || std::uint64_t(length) + 4 > size - position)
        IMAGEFILE_THROW(L"Unexpected end of file", "PNGImageFile::Chunk::ReadData");
    destination.resize(length);
    // data() of an empty vector may be null, so an empty chunk gets a dummy byte as destination;
    // its CRC is still read.
    BYTE none = 0;
    ReadData(stream, length ? destination.data() : &none);
}

// Writes length, type, data and CRC in file order. data may be null when length is 0, as neither
// the write nor the CRC then touches it.
void PNGImageFile::Chunk::Write(ImageFileStream& stream, DWORD type, const void* data, DWORD length) {
    BYTE head[8];
    byteorder::StoreBE32(head, length);
    byteorder::StoreBE32(head + 4, type);
    stream.Write(head, 8);
    if (length) stream.Write(data, length);
    BYTE crc[4];
    byteorder::StoreBE32(crc, ChunkCrc(type, data, length));
    stream.Write(crc, 4);
}

// Samples per pixel for a PNG colour type: grey 1, RGB 3, palette index 1, grey with alpha 2, RGB
// with alpha 4. 0 marks a type PNG does not define.
int PNGImageFile::ChannelsOf(int colorType) {
    switch (colorType) {
        case 0:
            return 1;
        case 2:
            return 3;
        case 3:
            return 1;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 0;
    }
}

// Accepts the pairs of colour type and depth that PNG defines: depths below 8 for grey and palette
// only, 16 for all but palette. A width or height of 0 is not refused here, so OpenRead tests for
// it beforehand.
bool PNGImageFile::CheckHeader(const Header& h) {
    int d = h.bitDepth;
    bool depthOk = false;
    switch (h.colorType) {
        case 0:
            depthOk = d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
            break;
        case 3:
            depthOk = d == 1 || d == 2 || d == 4 || d == 8;
            break;
        case 2:
        case 4:
        case 6:
            depthOk = d == 8 || d == 16;
            break;
        default:
            return false;
    }
    return depthOk && h.compression == 0 && h.filter == 0 && h.interlace <= 1 && h.width <= 0x10000 &&
           h.height <= 0x10000;
}

// Pass 0 is the whole picture of a file without interlacing, 1 to 7 are the Adam7 passes; a table
// row holds x0, dx, y0, dy. The counts round up: at width 13, pass 2 has x0 4 and dx 8, giving (13
// + 8 - 4 - 1) / 8 = 2 columns, at 4 and 12. A picture too small for a pass gets 0 columns or
// rows.
PNGImageFile::Pass PNGImageFile::PassGeometry(int pass, int width, int height, int bitsPerPixel) {
    static const int kAdam7[8][4] = {{0, 1, 0, 1}, {0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8},
                                     {2, 4, 0, 4}, {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    Pass p;
    p.x0 = kAdam7[pass][0], p.dx = kAdam7[pass][1], p.y0 = kAdam7[pass][2], p.dy = kAdam7[pass][3];
    p.columns = width > p.x0 ? (width + p.dx - p.x0 - 1) / p.dx : 0;
    p.rows = height > p.y0 ? (height + p.dy - p.y0 - 1) / p.dy : 0;
    // Rows are padded to whole bytes: 13 pixels of 1 bit take (13 + 7) / 8 = 2. The filter byte is
    // not counted.
    p.rowBytes = (std::int64_t(p.columns) * bitsPerPixel + 7) / 8;
    return p;
}

namespace {
// Runs before a read into a fixed buffer, so that a longer chunk cannot write past it and a
// shorter one cannot leave part of it unset.
void RequireLength(const PNGImageFile::Chunk& chunk, DWORD length) {
    if (chunk.length != length) IMAGEFILE_THROW(L"invalid chunk data size", "PNGImageFile::Chunk::ReadData");
}
}  // namespace

template <>
void PNGImageFile::TChunkType<DWORD>::ReadChunkData(ImageFileStream& stream, Chunk& chunk) {
    RequireLength(chunk, 4);
    BYTE b[4];
    chunk.ReadData(stream, b);
    value = byteorder::LoadBE32(b);
}

template <>
void PNGImageFile::TChunkType<BYTE>::ReadChunkData(ImageFileStream& stream, Chunk& chunk) {
    RequireLength(chunk, 1);
    chunk.ReadData(stream, &value);
}

template <>
void PNGImageFile::TChunkType<PNGImageFile::cHRM>::ReadChunkData(ImageFileStream& stream, Chunk& chunk) {
    RequireLength(chunk, 32);
    BYTE b[32];
    chunk.ReadData(stream, b);
    for (int i = 0; i < 8; ++i) value.values[i] = byteorder::LoadBE32(b + 4 * i);
}

template <>
void PNGImageFile::TChunkType<PNGImageFile::pHYs>::ReadChunkData(ImageFileStream& stream, Chunk& chunk) {
    RequireLength(chunk, 9);
    BYTE b[9];
    chunk.ReadData(stream, b);
    value.x = byteorder::LoadBE32(b), value.y = byteorder::LoadBE32(b + 4), value.unit = b[8];
}

template <>
void PNGImageFile::TChunkType<PNGImageFile::tIME>::ReadChunkData(ImageFileStream& stream, Chunk& chunk) {
    RequireLength(chunk, 7);
    BYTE b[7];
    chunk.ReadData(stream, b);
    value.year = byteorder::LoadBE16(b);
    value.month = b[2], value.day = b[3], value.hour = b[4], value.minute = b[5], value.second = b[6];
}

template <>
void PNGImageFile::TChunkType<std::vector<BYTE>>::ReadChunkData(ImageFileStream& stream, Chunk& chunk) {
    // The size is not judged here: the limits for PLTE and tRNS depend on colour type and depth,
    // so OpenRead applies them after its chunk loop.
    chunk.ReadData(stream, value);
}

// Splits the chunk at its first zero byte into keyword and rest. Only tEXt stores a text, and a
// repeated keyword replaces the earlier one; the other types sent here just have the byte after
// the keyword checked.
void PNGImageFile::ChunkTypeText::ReadChunkData(ImageFileStream& stream, Chunk& chunk) {
    static const char* const kWhere = "PNGImageFile::ChunkTypeText::ReadChunkData";
    std::vector<BYTE> data;
    chunk.ReadData(stream, data);
    const BYTE* end = data.data() + data.size();
    const BYTE* nul = static_cast<const BYTE*>(std::memchr(data.data(), 0, data.size()));
    // Keywords are 1 to 79 bytes long.
    if (!nul || nul == data.data() || nul - data.data() > 79)
        IMAGEFILE_THROW(L"invalid string chunk keyword", kWhere);
    std::string keyword(reinterpret_cast<const char*>(data.data()), nul - data.data());
    if (chunk.type == Type('t', 'E', 'X', 't')) {
        const BYTE* start = nul + 1;
        // The text ends at a further zero byte if there is one, else at the end of the chunk; it
        // may be empty.
        const BYTE* stop = static_cast<const BYTE*>(std::memchr(start, 0, end - start));
        texts[keyword] = std::string(reinterpret_cast<const char*>(start), (stop ? stop : end) - start);
    } else if (nul + 1 >= end || nul[1] != 0) {
        IMAGEFILE_THROW(L"invalid string chunk", kWhere);
    }
}

// --- filters ---

PNGImageFile::FilterEngine::FilterEngine(int bits)
    : bitsPerPixel(bits), bytesPerPixel(std::max(1, (bits + 7) / 8)) {}

namespace {
// Picks whichever of a (left), b (above) and c (upper left) is closest to a + b - c; ties go to a,
// then b. p, q and p + q are the distances of that estimate from a, b and c. For a = 10, b = 20, c
// = 12 the estimate is 18 and the distances are 8, 2 and 6, so b is taken.
inline BYTE Paeth(int a, int b, int c) {
    int p = b - c;
    int q = a - c;
    int pa = p < 0 ? -p : p;
    int pb = q < 0 ? -q : q;
    int pc = p + q < 0 ? -(p + q) : p + q;
    if (pa <= pb && pa <= pc) return BYTE(a);
    return BYTE(pb <= pc ? b : c);
}

// Undoes the Paeth filter for pixels of B bytes. n must be a multiple of B, because the inner loop
// handles whole pixels. The first pixel has nothing to its left, which reduces its predictor to
// the byte above.
template <int B>
void UnpaethFixed(BYTE* p, const BYTE* q, int n) {
    for (int i = 0; i < B && i < n; ++i) p[i] = BYTE(p[i] + q[i]);
    for (int i = B; i < n; i += B)
        for (int k = 0; k < B; ++k) p[i + k] = BYTE(p[i + k] + Paeth(p[i + k - B], q[i + k], q[i + k - B]));
}
}  // namespace

// Undoes the filter of one row in place. Both pointers start at a filter byte, hence the + 1. The
// previous row must already be unfiltered, or all zeros at the start of a pass, so rows have to
// come from top to bottom after SetRowBytes.
void PNGImageFile::FilterEngine::Filter(BYTE* row, const BYTE* previous) {
    BYTE* p = row + 1;
    const BYTE* q = previous + 1;
    int n = rowBytes;
    int b = bytesPerPixel;
    switch (row[0]) {
        case 0:
            break;
        case 1:
            for (int i = b; i < n; ++i) p[i] = BYTE(p[i] + p[i - b]);
            break;
        case 2:
            for (int i = 0; i < n; ++i) p[i] = BYTE(p[i] + q[i]);
            break;
        case 3:
            for (int i = 0; i < b && i < n; ++i) p[i] = BYTE(p[i] + (q[i] >> 1));
            // The sum is formed in int and keeps its ninth bit: 200 and 100 average to 150, where
            // a byte sum would give 22.
            for (int i = b; i < n; ++i) p[i] = BYTE(p[i] + ((p[i - b] + q[i]) >> 1));
            break;
        case 4:
            // The common pixel sizes get loops the compiler can unroll.
            if (b == 3 && n % 3 == 0)
                UnpaethFixed<3>(p, q, n);
            else if (b == 4 && n % 4 == 0)
                UnpaethFixed<4>(p, q, n);
            else {
                for (int i = 0; i < b && i < n; ++i) p[i] = BYTE(p[i] + q[i]);
                for (int i = b; i < n; ++i) p[i] = BYTE(p[i] + Paeth(p[i - b], q[i], q[i - b]));
            }
            break;
        default:
            IMAGEFILE_THROW(L"invalid filter code", "PNGImageFile::FilterEngine::Filter");
    }
}

// Clears the buffers as well as sizing them: previous_ has to be zero for the first row, which has
// no row above.
void PNGImageFile::FilterEngineWrite::SetRowBytes(int bytes) {
    rowBytes = bytes;
    current_.assign(bytes, 0);
    previous_.assign(bytes, 0);
    sub_.assign(bytes, 0);
    up_.assign(bytes, 0);
    average_.assign(bytes, 0);
}

namespace {
// A double holds 53 bits exactly, so the root of a large value can be slightly off; the two loops
// settle r at the largest integer with r * r <= v.
std::int64_t ISqrt(std::int64_t v) {
    if (v <= 0) return 0;
    std::int64_t r = std::int64_t(std::sqrt(double(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

// Population standard deviation of the bytes, truncated.
std::int64_t SpreadOfBytes(const short* v, int n) {
    std::int64_t s = 0, q = 0;
    for (int i = 0; i < n; ++i) s += v[i], q += std::int64_t(v[i]) * v[i];
    // Multiplying through by n avoids fractions. For 0, 0, 10, 10: s = 20, q = 200, the root of
    // 800 - 400 is 20, and 20 / 4 = 5.
    return ISqrt(n * q - s * s) / n;
}

// Sample standard deviation, rounded to the nearest integer with halves to even.
std::int64_t SpreadOfResiduals(const short* v, int n) {
    std::int64_t s = 0, q = 0;
    for (int i = 0; i < n; ++i) s += v[i], q += std::int64_t(v[i]) * v[i];
    std::int64_t d = n * q - s * s;
    // m is 0 for a single value, so n must be at least 2; Filter sees to that.
    std::int64_t m = std::int64_t(n) * (n - 1);
    std::int64_t r = ISqrt(d / m);
    // Both sides are multiplied by 4 * m to stay in integers. For 0 and 5: d = 25, m = 2, r = 3,
    // lhs = 98, which is below 100, so the result is 4 (the exact value is about 3.54).
    std::int64_t lhs = (2 * r + 1) * (2 * r + 1) * m;  // compare (r + 1/2)^2 with d / m
    if (lhs < 4 * d || (lhs == 4 * d && (r & 1))) ++r;
    return r;
}
}  // namespace

// Chooses among no filter, sub, up and average by the smallest spread, then writes the filter byte
// and the residuals over the row. The second parameter is not used: rows are overwritten in place,
// so the object keeps the last unfiltered row in previous_. Rows must therefore be passed in
// order.
void PNGImageFile::FilterEngineWrite::Filter(BYTE* row, const BYTE*) {
    int n = rowBytes;
    int b = bytesPerPixel;
    BYTE* p = row + 1;
    short* cur = current_.data();
    const short* prev = previous_.data();
    for (int i = 0; i < n; ++i) cur[i] = p[i];
    for (int i = 0; i < n; ++i) {
        // Residuals stay signed here, so that -1 and 1 count as neighbours in the spread and not
        // as 255 and 1.
        sub_[i] = short(i < b ? cur[i] : cur[i] - cur[i - b]);
        up_[i] = short(cur[i] - prev[i]);
        int predictor = (i < b ? prev[i] : prev[i] + cur[i - b]) >> 1;
        average_[i] = short(cur[i] - predictor);
    }
    int type = 0;
    if (n > 1) {
        std::int64_t best = SpreadOfBytes(cur, n);
        const std::vector<short>* candidates[3] = {&sub_, &up_, &average_};
        for (int k = 0; k < 3; ++k) {
            std::int64_t score = SpreadOfResiduals(candidates[k]->data(), n);
            // Only a strictly smaller score wins, so on a tie the unfiltered row or the earlier
            // filter stays.
            if (score < best) best = score, type = k + 1;
        }
    }
    row[0] = BYTE(type);
    if (type != 0) {
        const short* chosen = type == 1 ? sub_.data() : type == 2 ? up_.data() : average_.data();
        // Reduced modulo 256, which the reader's byte addition undoes: 7 below 10 gives -3, stored
        // as 253, and 10 + 253 wraps to 7.
        for (int i = 0; i < n; ++i) p[i] = BYTE(chosen[i] & 0xFF);
    }
    current_.swap(previous_);
}
