// CCITT T.4 and T.6 fax decoding for TIFF compressions 2, 3 and 4.
#include <array>
#include <cstring>

#include "Libraries/ImageFile/TiffCodecs.h"

namespace {

// DecodeRows in TiffImageFile tells the exception codes apart: 0 becomes its out-of-memory
// message, any other a decompression error. Damaged data therefore need a code other than the 0
// the constructor throws.
[[noreturn]] void BadData() {
    throw CodecException{2, {}};
}

// The code is spelled as a string of 0 and 1 characters; run holds a run length or, in kModes, a
// mode or an offset. Lookup::Add needs at most kPeek characters.
struct Code {
    const char* bits;
    int run;
};

// Run lengths of each colour as prefix codes: a terminating code for runs 0 to 63, a make-up
// code for multiples of 64 before it; short codes go to the runs fax pages hold most.
const Code kWhite[] = {
    {"00110101", 0},     {"000111", 1},       {"0111", 2},         {"1000", 3},         {"1011", 4},
    {"1100", 5},         {"1110", 6},         {"1111", 7},         {"10011", 8},        {"10100", 9},
    {"00111", 10},       {"01000", 11},       {"001000", 12},      {"000011", 13},      {"110100", 14},
    {"110101", 15},      {"101010", 16},      {"101011", 17},      {"0100111", 18},     {"0001100", 19},
    {"0001000", 20},     {"0010111", 21},     {"0000011", 22},     {"0000100", 23},     {"0101000", 24},
    {"0101011", 25},     {"0010011", 26},     {"0100100", 27},     {"0011000", 28},     {"00000010", 29},
    {"00000011", 30},    {"00011010", 31},    {"00011011", 32},    {"00010010", 33},    {"00010011", 34},
    {"00010100", 35},    {"00010101", 36},    {"00010110", 37},    {"00010111", 38},    {"00101000", 39},
    {"00101001", 40},    {"00101010", 41},    {"00101011", 42},    {"00101100", 43},    {"00101101", 44},
    {"00000100", 45},    {"00000101", 46},    {"00001010", 47},    {"00001011", 48},    {"01010010", 49},
    {"01010011", 50},    {"01010100", 51},    {"01010101", 52},    {"00100100", 53},    {"00100101", 54},
    {"01011000", 55},    {"01011001", 56},    {"01011010", 57},    {"01011011", 58},    {"01001010", 59},
    {"01001011", 60},    {"00110010", 61},    {"00110011", 62},    {"00110100", 63},    {"11011", 64},
    {"10010", 128},      {"010111", 192},     {"0110111", 256},    {"00110110", 320},   {"00110111", 384},
    {"01100100", 448},   {"01100101", 512},   {"01101000", 576},   {"01100111", 640},   {"011001100", 704},
    {"011001101", 768},  {"011010010", 832},  {"011010011", 896},  {"011010100", 960},  {"011010101", 1024},
    {"011010110", 1088}, {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280}, {"011011010", 1344},
    {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536}, {"010011010", 1600}, {"011000", 1664},
    {"010011011", 1728},
};

const Code kBlack[] = {
    {"0000110111", 0},
    {"010", 1},
    {"11", 2},
    {"10", 3},
    {"011", 4},
    {"0011", 5},
    {"0010", 6},
    {"00011", 7},
    {"000101", 8},
    {"000100", 9},
    {"0000100", 10},
    {"0000101", 11},
    {"0000111", 12},
    {"00000100", 13},
    {"00000111", 14},
    {"000011000", 15},
    {"0000010111", 16},
    {"0000011000", 17},
    {"0000001000", 18},
    {"00001100111", 19},
    {"00001101000", 20},
    {"00001101100", 21},
    {"00000110111", 22},
    {"00000101000", 23},
    {"00000010111", 24},
    {"00000011000", 25},
    {"000011001010", 26},
    {"000011001011", 27},
    {"000011001100", 28},
    {"000011001101", 29},
    {"000001101000", 30},
    {"000001101001", 31},
    {"000001101010", 32},
    {"000001101011", 33},
    {"000011010010", 34},
    {"000011010011", 35},
    {"000011010100", 36},
    {"000011010101", 37},
    {"000011010110", 38},
    {"000011010111", 39},
    {"000001101100", 40},
    {"000001101101", 41},
    {"000011011010", 42},
    {"000011011011", 43},
    {"000001010100", 44},
    {"000001010101", 45},
    {"000001010110", 46},
    {"000001010111", 47},
    {"000001100100", 48},
    {"000001100101", 49},
    {"000001010010", 50},
    {"000001010011", 51},
    {"000000100100", 52},
    {"000000110111", 53},
    {"000000111000", 54},
    {"000000100111", 55},
    {"000000101000", 56},
    {"000001011000", 57},
    {"000001011001", 58},
    {"000000101011", 59},
    {"000000101100", 60},
    {"000001011010", 61},
    {"000001100110", 62},
    {"000001100111", 63},
    {"0000001111", 64},
    {"000011001000", 128},
    {"000011001001", 192},
    {"000001011011", 256},
    {"000000110011", 320},
    {"000000110100", 384},
    {"000000110101", 448},
    {"0000001101100", 512},
    {"0000001101101", 576},
    {"0000001001010", 640},
    {"0000001001011", 704},
    {"0000001001100", 768},
    {"0000001001101", 832},
    {"0000001110010", 896},
    {"0000001110011", 960},
    {"0000001110100", 1024},
    {"0000001110101", 1088},
    {"0000001110110", 1152},
    {"0000001110111", 1216},
    {"0000001010010", 1280},
    {"0000001010011", 1344},
    {"0000001010100", 1408},
    {"0000001010101", 1472},
    {"0000001011010", 1536},
    {"0000001011011", 1600},
    {"0000001100100", 1664},
    {"0000001100101", 1728},
};

// Make-up codes both colours share.
const Code kExtended[] = {
    {"00000001000", 1792},  {"00000001100", 1856},  {"00000001101", 1920},  {"000000010010", 1984},
    {"000000010011", 2048}, {"000000010100", 2112}, {"000000010101", 2176}, {"000000010110", 2240},
    {"000000010111", 2304}, {"000000011100", 2368}, {"000000011101", 2432}, {"000000011110", 2496},
    {"000000011111", 2560},
};

enum Mode2D { kPass = 1, kHorizontal, kVertical, kExtension };
// Two-dimensional mode codes; vertical offsets -3..3 in run.
const Code kModes[] = {
    {"0001", -100}, {"001", -101}, {"1", 0},       {"011", 1},      {"000011", 2},
    {"0000011", 3}, {"010", -1},   {"000010", -2}, {"0000010", -3}, {"0000001", -102},
};

// The longest codes in the tables, such as the black 0000001101100, have 13 bits, so one peek
// holds any whole code. A longer code would make the shift in Lookup::Add negative.
constexpr int kPeek = 13;

// A lookup by the next 13 bits: code length (0 for no code) and value.
struct Lookup {
    // Zero-filled, so a 13-bit pattern that begins with no known code keeps length 0, which
    // Bits::Decode takes as damage.
    std::array<signed char, 1 << kPeek> length{};
    std::array<short, 1 << kPeek> value{};

    // Enters the code under every 13-bit index that starts with it, so that one array access
    // decodes it whatever bits follow. No code may be the start of another in the same table, or
    // the later one would overwrite part of the earlier.
    void Add(const Code& code) {
        int n = int(std::strlen(code.bits));
        int prefix = 0;
        for (int i = 0; i < n; ++i) prefix = prefix << 1 | (code.bits[i] - '0');
        // White 1100 for run 5 has n = 4 and prefix 12: first is 12 << 9 = 6144, and the 512
        // entries from 6144 to 6655 get length 4 and value 5.
        int first = prefix << (kPeek - n), count = 1 << (kPeek - n);
        for (int i = 0; i < count; ++i)
            length[first + i] = static_cast<signed char>(n), value[first + i] = short(code.run);
    }
    template <std::size_t N>
    void AddAll(const Code (&codes)[N]) {
        for (const Code& c : codes) Add(c);
    }
};

// Built on the first call and kept; the language runs the initialiser of a local static once even
// when threads arrive together. The shared make-up codes go into both colour tables because
// DecodeRun searches only the table of its own colour.
const Lookup& WhiteLookup() {
    static const Lookup table = [] {
        Lookup t;
        t.AddAll(kWhite);
        t.AddAll(kExtended);
        return t;
    }();
    return table;
}
const Lookup& BlackLookup() {
    static const Lookup table = [] {
        Lookup t;
        t.AddAll(kBlack);
        t.AddAll(kExtended);
        return t;
    }();
    return table;
}
const Lookup& ModeLookup() {
    static const Lookup table = [] {
        Lookup t;
        t.AddAll(kModes);
        return t;
    }();
    return table;
}

}  // namespace

// A bit reader over the source, most significant bit first, never past its length.
class CCITTCodec::Bits {
  public:
    // bitOffset must not exceed length * 8, or the unsigned subtraction in Left would wrap round
    // to a huge count.
    Bits(const BYTE* data, std::size_t length, int bitOffset)
        : data_(data), bits_(length * 8), position_(bitOffset) {}
    std::size_t Position() const { return position_; }
    void Rewind(std::size_t position) { position_ = position; }
    std::size_t Left() const { return bits_ - position_; }
    // Does not move the position. Bits past the end read as 0, so a short code at the very end can
    // still be looked up with 13 bits; Skip then decides whether the code really fits.
    int Peek(int n) const {
        int value = 0;
        for (int i = 0; i < n; ++i) {
            std::size_t p = position_ + i;
            // Position 10 is in byte 1 and is shifted down by 5, since bit 7 of a byte comes
            // first.
            int bit = p < bits_ ? (data_[p >> 3] >> (7 - (p & 7))) & 1 : 0;
            value = value << 1 | bit;
        }
        return value;
    }
    int Read(int n) {
        int value = Peek(n);
        Skip(n);
        return value;
    }
    void Skip(int n) {
        // Checked before moving, which keeps position_ <= bits_ and so keeps Left from wrapping.
        if (std::size_t(n) > Left()) BadData();
        position_ += n;
    }
    // Looks a code up by the next bits; throws for no code or a code past the end.
    int Decode(const Lookup& table) {
        int index = Peek(kPeek);
        int n = table.length[index];
        if (n == 0) BadData();
        Skip(n);
        return table.value[index];
    }
    // Position 13 moves to 16, and 16 stays; the end of the data is the limit.
    void AlignToByte() { position_ = std::min(bits_, (position_ + 7) & ~std::size_t(7)); }

  private:
    const BYTE* data_;
    std::size_t bits_;
    std::size_t position_;
};

CCITTCodec::CCITTCodec(int mode, int rowWidth) : mode_(mode), width_(rowWidth) {
    if (rowWidth <= 0) throw CodecException{0, {}};
    try {
        current_.reserve(std::size_t(rowWidth) + 4);
        reference_.reserve(std::size_t(rowWidth) + 4);
    } catch (const std::bad_alloc&) {
        throw CodecException{0, {}};
    }
    Reset();
}

// Before the first row the reference is an all-white row: its only changes lie at the right edge.
// Needed at the start of a strip or tile, as both the reference row and the bit position belong to
// the previous one.
void CCITTCodec::Reset() {
    reference_.assign({width_, width_, width_});
    bitPosition_ = 0;
}

// Appends a position where the colour changes. Positions may repeat, for a run of length 0, but
// never fall back or pass the width; the size limit stops damaged data from piling up empty runs.
void CCITTCodec::AddRun(int change) {
    if (change < position_ || change > width_ || current_.size() > std::size_t(width_) + 2) BadData();
    current_.push_back(change);
    position_ = change;
}

// Adds up make-up codes until a terminating code, one below 64, ends the run. White 70 is 11011
// for 64 and then 1110 for 6.
int CCITTCodec::DecodeRun(Bits& bits, bool white) {
    const Lookup& table = white ? WhiteLookup() : BlackLookup();
    int run = 0;
    for (;;) {
        int part = bits.Decode(table);
        run += part;
        // Tested after each part, so a chain of make-up codes can neither overflow run nor go on
        // past the row.
        if (run > width_) BadData();
        if (part < 64) return run;
    }
}

// Runs alternate and start with white, so a row that begins black starts with a white run of 0. At
// width 8, runs 0, 3, 5 leave 0, 3, 8 in current_.
void CCITTCodec::DecodeOneDimensional(Bits& bits) {
    bool white = true;
    while (position_ < width_) {
        AddRun(position_ + DecodeRun(bits, white));
        white = !white;
    }
}

// Codes each change relative to the row above. a0 is the point reached so far; it starts at -1,
// left of the first pixel, so that a reference change at pixel 0 still counts as right of it.
void CCITTCodec::DecodeTwoDimensional(Bits& bits) {
    int a0 = -1;
    int colour = 0;  // 0 white, 1 black
    // Kept from one code to the next. A vertical code may set a0 left of the last b1, so the
    // search steps back before it goes forward.
    std::size_t i = 0;
    while (a0 < width_) {
        // b1: the first change of the reference row right of a0 to the colour opposite a0's;
        // changes to black sit at even indices.
        while (i > 0 && reference_[i - 1] > a0) --i;
        while (i < reference_.size() && (reference_[i] <= a0 || int(i % 2) != colour)) ++i;
        if (i + 1 >= reference_.size()) BadData();
        const int b1 = reference_[i], b2 = reference_[i + 1];
        const int mode = bits.Decode(ModeLookup());
        // Horizontal runs are counted from pixel 0 at the start of the row, not from -1.
        const int start = std::max(a0, 0);
        if (mode == -100) {  // pass
            if (b2 > width_) BadData();
            // The run goes on below b2 in the same colour, so no change is recorded; position_
            // moves along so that AddRun refuses a later change left of this point.
            a0 = b2;
            position_ = std::max(position_, std::min(a0, width_));
        } else if (mode == -101) {  // horizontal
            int run1 = DecodeRun(bits, colour == 0);
            int run2 = DecodeRun(bits, colour != 0);
            // Two runs bring the colour back to what it was, so colour is not touched here.
            AddRun(start + run1);
            AddRun(start + run1 + run2);
            a0 = start + run1 + run2;
        } else if (mode == -102) {
            BadData();  // extensions (uncompressed mode) are refused
        } else {
            // With b1 = 40 and mode -2 the change lies at 38. It must lie right of a0, except that
            // the first change of a row may be at pixel 0.
            int a1 = b1 + mode;
            if (a1 < start || (a0 >= 0 && a1 <= a0) || a1 > width_) BadData();
            AddRun(a1);
            a0 = a1;
            colour ^= 1;
        }
    }
}

// Takes at least 11 zeros and a 1 as the end-of-line mark, any further zeros being fill. On
// success the reader stands behind the 1; otherwise it returns to where it began, so rows without
// the mark can be decoded too.
bool CCITTCodec::FindEol(Bits& bits) {
    std::size_t start = bits.Position();
    int zeros = 0;
    while (bits.Left() > 0) {
        if (bits.Read(1) == 1) {
            if (zeros >= 11) return true;
            break;
        }
        ++zeros;
    }
    if (bits.Left() == 0 && zeros >= 11) BadData();  // fill running past the data
    bits.Rewind(start);
    return false;
}

// Sets the white pixels to 1. White runs end at even entries of current_ and black ones at odd
// entries; 0, 3, 8 at width 8 gives the byte 0x1F.
void CCITTCodec::PutRow(BYTE* row) const {
    const int bytes = (width_ + 7) / 8;
    std::memset(row, 0, std::size_t(bytes));
    int from = 0;
    for (std::size_t k = 0; k <= current_.size(); k += 2) {
        // With no entry left the row ends in white up to the width, which also makes an empty list
        // a white row.
        int to = k < current_.size() ? current_[k] : width_;
        for (int x = from; x < to; ++x) row[x >> 3] |= BYTE(0x80 >> (x & 7));
        if (k + 1 >= current_.size()) break;
        from = current_[k + 1];
    }
}

// Decodes the rows that fit in size and returns the whole bytes used up. The next call must
// continue at that byte: the reference row and bitPosition_ carry the remaining state until Reset.
std::size_t CCITTCodec::Decode(BYTE* out, const BYTE* in, std::size_t length, std::size_t size) {
    const std::size_t rowBytes = std::size_t(width_ + 7) / 8;
    const std::size_t rows = size / rowBytes;
    // With no input the bit offset is dropped, as it would lie past the end.
    Bits bits(in, length, length > 0 ? bitPosition_ : 0);
    for (std::size_t r = 0; r < rows; ++r) {
        current_.clear();
        position_ = 0;
        bool twoDimensional = mode_ == 2;
        if (mode_ == 1 || mode_ == 3) {
            bool eol = FindEol(bits);
            // In mode 3 the bit behind the mark gives the coding of the row, 0 for
            // two-dimensional. Without a mark there is no such bit, and the row is read as
            // one-dimensional.
            if (eol && mode_ == 3) twoDimensional = bits.Read(1) == 0;
        }
        if (twoDimensional)
            DecodeTwoDimensional(bits);
        else
            DecodeOneDimensional(bits);
        // In mode 0 each row starts on a byte boundary.
        if (mode_ == 0) bits.AlignToByte();
        PutRow(out + r * rowBytes);
        // Kept after one-dimensional rows too, since in mode 3 the next row may refer to this one.
        reference_ = current_;
        reference_.insert(reference_.end(), 3, width_);  // so that b1 and b2 exist at either parity
    }
    if (size % rowBytes) std::memset(out + rows * rowBytes, 0, size % rowBytes);
    // Stopping at bit 21 returns 2 and keeps 5, so the next call starts inside the third byte.
    std::size_t used = bits.Position() / 8;
    bitPosition_ = int(bits.Position() % 8);
    return used;
}
