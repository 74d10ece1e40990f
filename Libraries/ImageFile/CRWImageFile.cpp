/*
 * Reads Canon raw files: OpenRead maps the file, walks its nested record heaps for model, raw
 * size, code table and white balance, and takes the picture geometry from a camera table.
 * ReadImage then decodes the sensor values, subtracts black and scales them, interpolates the
 * missing colours and writes 24-bit rows. Both stages share the mapping in file_ and size_, so
 * OpenRead must succeed first and the mapping must outlive ReadImage. Reads through Get16 and
 * Get32 are checked against the file size, and damaged structures end in an exception.
 */
#include "Libraries/ImageFile/CRWImageFile.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteOrder.h"

namespace {

const char* const kOpen = "CanonImageFile::OpenRead";
const char* const kRead = "CanonImageFile::ReadImage";

// Sizes are those of the picture without masked borders; OpenRead checks that picture and borders
// fit into the raw size the file gives.
struct Camera {
    const char* model;
    int height, width;
    DWORD filters;
    int colors;
    double mul[4];  // 0 leaves the multiplier at 1
    int white;
};

// The model text must equal the file's exactly; a camera not listed here is refused.
const Camera kCameras[] = {
    {"PowerShot Pro90 IS", 1416, 1896, 0xB4B4B4B4, 4, {1.496, 1.509, 0, 1.009}, 0},
    {"PowerShot G1", 1550, 2088, 0xB4B4B4B4, 4, {1.446, 1.405, 1.016, 0}, 0},
    {"PowerShot S30", 1550, 2088, 0x94949494, 3, {1.785, 0, 1.266, 0}, 0},
    {"PowerShot G2", 1720, 2312, 0x94949494, 3, {1.965, 0, 1.208, 0}, 0},
    {"PowerShot G3", 1720, 2312, 0x94949494, 3, {1.965, 0, 1.208, 0}, 0},
    {"PowerShot S40", 1720, 2312, 0x94949494, 3, {1.965, 0, 1.208, 0}, 0},
    {"PowerShot S45", 1720, 2312, 0x94949494, 3, {1.965, 0, 1.208, 0}, 0},
    {"PowerShot G5", 1960, 2616, 0x94949494, 3, {1.895, 0, 1.403, 0}, 0},
    {"PowerShot S50", 1960, 2616, 0x94949494, 3, {1.895, 0, 1.403, 0}, 0},
    {"Canon EOS D30", 1448, 2176, 0x94949494, 3, {1.592, 0, 1.261, 0}, 0},
    {"Canon EOS D60", 2056, 3088, 0x94949494, 3, {2.242, 0, 1.245, 0}, 32000},
    {"Canon EOS 10D", 2056, 3088, 0x94949494, 3, {2.242, 0, 1.245, 0}, 32000},
};

// Masked borders by raw width: top rows and left columns outside the picture.
void Borders(int rawWidth, int& top, int& left) {
    switch (rawWidth) {
        case 2144:
            top = 8, left = 4;
            break;
        case 2224:
            top = 6, left = 48;
            break;
        case 2376:
            top = 6, left = 12;
            break;
        case 2672:
            top = 6, left = 12;
            break;
        case 3152:
            top = 12, left = 64;
            break;
        // Any other width is taken to have no border at the top or left.
        default:
            top = 0, left = 0;
            break;
    }
}

// The three code-table sets: first table (16 counts, 13 values), second (16 counts, 162 values).
const char* const kTables[3][2] = {
    {"00010402030102000000000000000000040305060207010809000a0bff",
     "0002020201040201020501010000008b0304020501060708121311140915220021160af02317243132181933254134423551363"
     "7382979"
     "261a3956572827525558437659775461f9717875969749b753d774b698474895699991fab868b5b9d6f7d86746459489f881d5f"
     "6b488b"
     "12a4472d98766d4f53aa773a9a88662c765c8c9a1f4d1e95a9285a6e793e8c1c67a64e14a6ae6b3f1d3a58ab29aba84a463e5c5"
     "f3d2c482"
     "aadae4f2ca83a3a2c3eac2e2e3ffff"},
    {"00020203010101010200000000000000030204010500060709080a0bff",
     "0002020104010401030301000000008c02030104051211061307081422092100231531320a16f02433414219172518513443522"
     "935613971"
     "62365326381a37812791795545287259a1b144695458d1fa57e1f1b94947636af95646a82a4a78993a75748665c176b696d6898"
     "5c9f595b4"
     "c7f78a97b873b7d8d987a77a488284eaf4a6c55a94a4c692c368b5c8e4e5e6e9a2a3e3c2666793aad4d5e7f8889ad777c464e29"
     "8a5cadae8"
     "f3f6a9b2b3f2d283bad3ffff"},
    {"000006030101020000000000000000000605070408030902000a010bff",
     "000006020103030205010202080a007504050306020701080912131411150a1617f000222118231924323125333837343536397"
     "957585928"
     "567827412977264276991a559897f94854968947b749fa7568b66769b9b8d852d788b5745146d9f83ad687457a95d5f686b4a99"
     "453"
     "2aa843f5f7d466a75a448ac9e8c8e79a6a734a61c7f4c665e972e6719193a6da928562f3c5b2a484ba64a5b3d281e5d3aac4caf"
     "2b1e4d18"
     "363eac3e282f1a3c2a1c1e3a2e1ffff"},
};

// Expects lower-case hex digits in pairs; a single digit left at the end would be dropped.
std::vector<BYTE> Hex(const char* text) {
    std::vector<BYTE> out;
    for (std::size_t i = 0; text[i] && text[i + 1]; i += 2) {
        auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
        out.push_back(BYTE(nibble(text[i]) << 4 | nibble(text[i + 1])));
    }
    return out;
}

}  // namespace

// A canonical Huffman code looked up by the next 16 bits: code length and leaf.
struct CanonImageFile::HuffmanTable {
    std::vector<BYTE> length = std::vector<BYTE>(65536, 0);
    std::vector<BYTE> leaf = std::vector<BYTE>(65536, 0);

    // The table is 16 counts, one per code length, then the leaves in code order. Each code fills
    // all 16-bit entries that begin with it. If the counts start with one 2-bit code, it is 00 and
    // fills entries 0 to 16383; the first 3-bit code is then 1 << 1 = 010 and starts at 16384.
    // Entries no code reaches keep length 0, which Decode reports as garbled.
    explicit HuffmanTable(const std::vector<BYTE>& codeTable) {
        int code = 0;
        std::size_t next = 16;
        for (int bits = 1; bits <= 16; ++bits) {
            for (int k = 0; k < codeTable[bits - 1] && next < codeTable.size(); ++k, ++code) {
                const int first = code << (16 - bits), count = 1 << (16 - bits);
                for (int i = 0; i < count && first + i < 65536; ++i)
                    length[first + i] = BYTE(bits), leaf[first + i] = codeTable[next];
                ++next;
            }
            code <<= 1;
        }
    }
};

// Bits most significant first from a 32-bit buffer kept at 25 bits or more; with
// zeroAfterFF the byte after every 0xFF is skipped. Past the end of the file zero bytes
// are supplied, but using more than a few of them is an error.
class CanonImageFile::BitReader {
  public:
    BitReader(const BYTE* data, std::size_t size, std::size_t start, bool zeroAfterFF)
        : data_(data), size_(size), position_(start), zeroAfterFF_(zeroAfterFF) {
        Fill();
    }
    // Needs n of at least 1, as a shift by 32 would be undefined; LoadSensorData skips zero
    // lengths before calling.
    int Read(int n) {
        if (n > valid_) Fill();
        // The left shift drops bits already used, the right shift leaves the n wanted: with 25
        // valid bits and n = 3 it shifts left by 7, then right by 29.
        const int value = int((buffer_ << (32 - valid_)) >> (32 - n));
        valid_ -= n;
        Fill();
        return value;
    }
    int Decode(const HuffmanTable& table) {
        // Fill has left at least 25 valid bits, so the 16 needed for the lookup are there even for
        // a short code.
        const int index = int((buffer_ << (32 - valid_)) >> 16) & 0xFFFF;
        const int n = table.length[index];
        if (n == 0) IMAGEFILE_THROW(L"garbled data", kRead);
        valid_ -= n;
        Fill();
        return table.leaf[index];
    }

  private:
    void Fill() {
        while (valid_ < 25) {
            BYTE c = 0;
            if (position_ < size_) {
                c = data_[position_++];
                if (zeroAfterFF_ && c == 0xFF) ++position_;
            } else if (++beyond_ > 4) {
                IMAGEFILE_THROW(L"unexpected end of file", kRead);
            }
            buffer_ = (buffer_ << 8) | c;
            valid_ += 8;
        }
    }
    const BYTE* data_;
    std::size_t size_;
    std::size_t position_;
    bool zeroAfterFF_;
    std::uint32_t buffer_ = 0;
    int valid_ = 0;
    int beyond_ = 0;
};

// The set number is limited to the three sets; second picks the table for all coefficients after a
// block's first.
std::vector<BYTE> CanonImageFile::CodeTable(int set, bool second) {
    return Hex(kTables[std::clamp(set, 0, 2)][second]);
}

WORD CanonImageFile::Get16(std::size_t offset) const {
    // Testing offset first keeps the subtraction from wrapping.
    if (offset > size_ || size_ - offset < 2) IMAGEFILE_THROW(L"garbled data", kOpen);
    const BYTE* p = file_ + offset;
    return byteorder::Load16(p, byteOrder == 0x4949 ? std::endian::little : std::endian::big);
}

DWORD CanonImageFile::Get32(std::size_t offset) const {
    // Built from two checked halves, the first being the low one in little-endian files and the
    // high one otherwise. Needs byteOrder to be set.
    const DWORD a = Get16(offset), b = Get16(offset + 2);
    return byteOrder == 0x4949 ? a | b << 16 : a << 16 | b;
}

// The last four bytes of a heap give the position of its record table, relative to the heap's
// start. The table is a 16-bit count and 10-byte records: type, length, offset. Records that are
// heaps themselves are walked recursively, and findings go into members, so a later record
// overrides an earlier one.
void CanonImageFile::ParseHeap(std::size_t offset, std::size_t length, int depth) {
    if (depth > 8 || length < 4 || offset > size_ || length > size_ - offset)
        IMAGEFILE_THROW(L"garbled data", kOpen);
    const std::size_t table = offset + Get32(offset + length - 4);
    const int count = Get16(table);
    int wbIndex = 0;
    bool wbRead = false;
    for (int i = 0; i < count; ++i) {
        // Counted over all nested heaps. The depth limit alone would still let heaps that refer to
        // each other multiply the work at every level.
        if (++records_ > 100000) IMAGEFILE_THROW(L"garbled data", kOpen);
        const std::size_t record = table + 2 + std::size_t(i) * 10;
        const int type = Get16(record);
        const DWORD len = Get32(record + 2);
        const std::size_t aoff = offset + Get32(record + 6);
        if ((type >> 8) == 0x28 || (type >> 8) == 0x30) {
            // A nested heap that lies outside the file throws, whereas an ordinary record outside
            // it is skipped below.
            ParseHeap(aoff, len, depth + 1);
            continue;
        }
        if (aoff > size_ || len > size_ - aoff) continue;  // data outside the file: not usable
        switch (type) {
            case 0x080A: {
                // Make, a zero byte, model: both must end within the record.
                const char* text = reinterpret_cast<const char*>(file_ + aoff);
                const char* end = text + len;
                const char* zero = static_cast<const char*>(std::memchr(text, 0, len));
                if (!zero) break;
                make.assign(text, zero);
                const char* second = zero + 1;
                const char* zero2 =
                    second < end ? static_cast<const char*>(std::memchr(second, 0, end - second)) : nullptr;
                if (zero2) model.assign(second, zero2);
                break;
            }
            case 0x102A:
                // Kept for this heap only, so it affects just the records that come after it in
                // the same table.
                wbIndex = Get16(aoff + 14);
                wbRead = true;
                break;
            case 0x0032:
                // Takes effect only if the model record was met earlier. Without a white balance
                // index, or with index 0, the ratios return to 0 and OpenRead keeps the camera
                // table's multipliers.
                if (model == "Canon EOS D30") {
                    const double a = Get16(aoff + 72), b = Get16(aoff + 74), c = Get16(aoff + 76),
                                 d = Get16(aoff + 78);
                    if (a > 0 && d > 0) cameraRed = b / a, cameraBlue = c / d;
                    if (!wbRead || wbIndex == 0) cameraRed = cameraBlue = 0;
                }
                break;
            case 0x102C: {
                const double a = Get16(aoff + 100), b = Get16(aoff + 102), c = Get16(aoff + 104),
                             d = Get16(aoff + 106);
                // A zero divisor leaves the earlier ratios in place.
                if (a > 0 && d > 0) cameraRed = b / a, cameraBlue = c / d;
                break;
            }
            case 0x10A9: {
                // One group of four 16-bit values per index, after 2 leading bytes: index 3 starts
                // at aoff + 26. Here the ratios are a / b and d / c, unlike in the records above.
                const std::size_t at = aoff + 2 + 8 * std::size_t(wbIndex);
                const double a = Get16(at), b = Get16(at + 2), c = Get16(at + 4), d = Get16(at + 6);
                if (b > 0 && c > 0) cameraRed = a / b, cameraBlue = d / c;
                break;
            }
            case 0x1031:
                rawWidth = Get16(aoff + 2);
                rawHeight = Get16(aoff + 4);
                break;
            case 0x1835:
                table_ = int(std::min<DWORD>(Get32(aoff), 2));
                break;
            default:
                break;
        }
    }
}

void CanonImageFile::OpenRead(CameraInfo*, std::vector<BYTE>*) {
    UINT size = 0;
    file_ = stream->MapRead(size);
    size_ = size;
    if (size_ < 26 || std::memcmp(file_ + 6, "HEAPCCDR", 8) != 0)
        IMAGEFILE_THROW(L"not a Canon raw file", kOpen);
    // Both bytes of the mark are equal, so it reads the same in either order; it must be known
    // before the first Get32.
    byteOrder = WORD(file_[0] | file_[1] << 8);
    if (byteOrder != 0x4949 && byteOrder != 0x4D4D) IMAGEFILE_THROW(L"not a Canon raw file", kOpen);
    const DWORD header = Get32(2);
    if (header >= size_) IMAGEFILE_THROW(L"not a Canon raw file", kOpen);
    ParseHeap(header, size_ - header, 0);
    if (model.empty()) IMAGEFILE_THROW(L"no camera model", kOpen);
    zeroAfterFF = make == "Canon";
    const Camera* camera = nullptr;
    for (const Camera& c : kCameras)
        if (model == c.model) camera = &c;
    if (!camera) IMAGEFILE_THROW(L"camera not supported", kOpen);
    height = camera->height;
    width = camera->width;
    filters = camera->filters;
    colors = camera->colors;
    for (int c = 0; c < 4; ++c)
        if (camera->mul[c] != 0) preMul[c] = camera->mul[c];
    if (camera->white) white = camera->white;
    // Ratios from the file replace the table's red and blue multipliers, but only when both were
    // found and the sensor has three colours.
    if (cameraRed > 0 && cameraBlue > 0 && colors == 3) preMul[0] = cameraRed, preMul[2] = cameraBlue;
    int top, left;
    Borders(rawWidth, top, left);
    if (rawWidth == 0 || rawHeight == 0) IMAGEFILE_THROW(L"no raw size", kOpen);
    // Coefficients come in blocks of 64, so 8 rows give a whole number of blocks only for widths
    // divisible by 8: 8 * 2376 / 64 = 297.
    if (rawWidth % 8 || rawWidth < left + width || rawHeight < top + height)
        IMAGEFILE_THROW(L"garbled data", kOpen);
    // Leaves out the one-pixel edge that Interpolate cannot complete.
    outputWidth = width - 2;
    outputHeight = height - 2;
    channels = 3;
    bitsPerPixel = 24;
    alphaMode = 0;
}

void CanonImageFile::OpenWrite(bool) {
    IMAGEFILE_THROW(L"Not implemented", "CanonImageFile::OpenWrite");
}

// Fills image with one measured colour per pixel and sets black from the masked columns. Each
// 12-bit value comes in two parts that put adds up: 2 low bits stored plainly, if the file has
// them, and 10 high bits from Huffman-coded differences.
void CanonImageFile::LoadSensorData() {
    int top, left;
    Borders(rawWidth, top, left);
    image.assign(std::size_t(width) * height, {0, 0, 0, 0});
    std::int64_t sums[4] = {};
    // Callers pass only rows inside the picture. Columns beside it go into the sums for the black
    // level instead.
    auto put = [&](int row, int column, int value) {
        const int r = row - top, c = column - left;
        if (c >= 0 && c < width) {
            WORD& slot = image[std::size_t(r) * width + c][FC(r, c)];
            slot = WORD(slot + value);
        } else {
            sums[FC(r, c)] += value;
        }
    };
    // Low bits: 0xFF followed by anything but 0 in the first 8 KB means they are present.
    bool lowBits = true;
    for (std::size_t i = 540; i < std::min<std::size_t>(8191, size_ - 1); ++i)
        if (file_[i] == 0xFF) {
            // A 0xFF followed by 0 looks like compressed data, but the search goes on, since one
            // pair of the other kind settles it. With no 0xFF at all, low bits are assumed.
            lowBits = file_[i + 1] != 0;
            if (lowBits) break;
        }
    // Two bits per sensor value: a row of 2376 takes 594 bytes.
    const std::size_t lowBytes = std::size_t(rawHeight) * rawWidth / 4;
    const std::size_t start = 540 + (lowBits ? lowBytes : 0);
    if (start >= size_ || (lowBits && 26 + lowBytes > size_))
        IMAGEFILE_THROW(L"unexpected end of file", kRead);
    if (lowBits)
        for (int row = top; row < top + height; ++row) {
            const BYTE* p = file_ + 26 + std::size_t(row) * rawWidth / 4;
            // The lowest pair of bits belongs to the leftmost pixel: 0xE4 gives 0, 1, 2, 3.
            for (int i = 0; i < rawWidth / 4; ++i)
                for (int k = 0; k < 4; ++k) put(row, 4 * i + k, (p[i] >> (2 * k)) & 3);
        }

    const HuffmanTable trees[2] = {HuffmanTable(CodeTable(table_, false)),
                                   HuffmanTable(CodeTable(table_, true))};
    BitReader bits(file_, size_, start, zeroAfterFF);
    int carry = 0, base[2] = {512, 512};
    std::int64_t count = 0;
    std::vector<int> values(std::size_t(rawWidth) * 8);
    for (int row = 0; row < rawHeight; row += 8) {
        const int rows = std::min(8, rawHeight - row);
        const int blocks = rows * rawWidth / 64;
        for (int block = 0; block < blocks; ++block) {
            int diff[64] = {};
            for (int i = 0; i < 64; ++i) {
                const int leaf = bits.Decode(trees[i > 0]);
                // A zero leaf after the first coefficient ends the block, and the remaining
                // differences stay 0.
                if (leaf == 0 && i) break;
                // Has to come before the leaf is split, or it would count as a run of 15 and a
                // length of 15. It just leaves one difference at 0.
                if (leaf == 0xFF) continue;
                i += leaf >> 4;
                const int len = leaf & 15;
                if (len == 0) continue;
                int v = bits.Read(len);
                // A clear top bit means a negative number: with len 3, bits 101 are 5 and bits 010
                // are 2 - 7 = -5.
                if ((v & (1 << (len - 1))) == 0) v -= (1 << len) - 1;
                // A run may lead past the block's end; the bits are consumed all the same, only
                // the value is dropped.
                if (i < 64) diff[i] = v;
            }
            // The first difference is stored relative to that of the previous block, across row
            // boundaries too.
            diff[0] += carry;
            carry = diff[0];
            for (int i = 0; i < 64; ++i) {
                // Blocks run on over the ends of rows, so count tracks the column, and both
                // predictors start again at 512 with each sensor row. Even and odd columns have
                // separate ones because neighbouring columns hold different colours.
                if (count++ % rawWidth == 0) base[0] = base[1] = 512;
                base[i & 1] += diff[i];
                // Sensor values are 10 bits; damaged data must not wander off.
                base[i & 1] = std::clamp(base[i & 1], -(1 << 20), 1 << 20);
                values[std::size_t(block) * 64 + i] = std::clamp(base[i & 1], 0, 1023);
            }
        }
        for (int r = 0; r < rows; ++r) {
            if (row + r < top || row + r >= top + height) continue;
            // The shift makes room for the two low bits: 1023 << 2 plus 3 is 4095.
            for (int c = 0; c < rawWidth; ++c) put(row + r, c, values[std::size_t(r) * rawWidth + c] << 2);
        }
    }
    // Black level from the masked columns beside the picture.
    const std::int64_t masked = std::int64_t(rawWidth - width) * height;
    // Colour 1 is taken to cover half of the masked pixels, the others a quarter each: 64 columns
    // by 1720 rows are 110080 pixels, so 55040 and 27520. Without masked columns black is 0.
    const std::int64_t divisors[4] = {masked / 4, masked / 2, masked / 4, masked / 4};
    for (int c = 0; c < 4; ++c) black[c] = divisors[c] > 0 ? int(sums[c] / divisors[c]) : 0;
}

// Must run before Demosaic, because only the colour each pixel measured is scaled here and
// interpolation builds on it.
void CanonImageFile::ScaleColours() {
    int multiplier[4];
    for (int c = 0; c < 4; ++c) multiplier[c] = int(preMul[c] * 4096);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const int c = FC(row, column);
            WORD& v = image[std::size_t(row) * width + column][c];
            // Fixed point with 12 fraction bits: 1.965 becomes 8048, and a value of 1000 with
            // black 30 gives 970 * 8048 >> 12 = 1905. Values below black turn negative and are
            // clamped to 0.
            const std::int64_t scaled = (std::int64_t(v - black[c]) * multiplier[c]) >> 12;
            v = WORD(std::clamp<std::int64_t>(scaled, 0, white));
        }
}

void CanonImageFile::ReadImage(ImageOut& out) {
    CheckSink(out, PictureDepth(), kRead);
    // The steps depend on this order, each working on image as the one before left it. A failed
    // allocation becomes an image file error; other exceptions pass through unchanged.
    try {
        LoadSensorData();
        ScaleColours();
        Demosaic();
        WriteRows(out);
    } catch (const std::bad_alloc&) {
        IMAGEFILE_THROW(L"Out of memory", kRead);
    }
}
