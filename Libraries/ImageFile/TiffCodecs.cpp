#include "Libraries/ImageFile/TiffCodecs.h"

#include <cstring>
#include <exception>

#include <libdeflate.h>

#include "support/ZLib.h"

namespace {
[[noreturn]] void BadData() {
    throw CodecException{2, {}};
}
}  // namespace

// ---- PackBits ---------------------------------------------------------------------------

std::size_t PackBitsCodec::Decode(BYTE* out, const BYTE* in, std::size_t length, std::size_t size) {
    std::size_t produced = 0, used = 0;
    while (produced < size) {
        if (used >= length) BadData();
        int n = static_cast<signed char>(in[used++]);
        if (n >= 0) {
            std::size_t count = std::size_t(n) + 1;
            if (count > length - used) BadData();
            std::size_t take = std::min(count, size - produced);
            std::memcpy(out + produced, in + used, take);
            produced += take;
            used += count;
        } else if (n != -128) {
            if (used >= length) BadData();
            std::size_t take = std::min(std::size_t(1 - n), size - produced);
            std::memset(out + produced, in[used++], take);
            produced += take;
        }
    }
    return used;
}

std::size_t PackBitsCodec::Encode(BYTE* out, const BYTE* in, std::size_t length) {
    std::size_t written = 0, i = 0;
    std::size_t literalStart = 0, literal = 0;  // open literal: its header's position and length
    auto closeLiteral = [&] { literal = 0; };
    while (i < length) {
        std::size_t run = 1;
        while (i + run < length && run < 128 && in[i + run] == in[i]) ++run;
        if (run >= 3 || (run == 2 && (literal == 0 || literal > 126))) {
            closeLiteral();
            out[written++] = BYTE(1 - int(run));
            out[written++] = in[i];
            i += run;
            continue;
        }
        for (std::size_t k = 0; k < run; ++k) {
            if (literal == 0 || literal == 128) {
                literalStart = written++;
                literal = 0;
            }
            out[written++] = in[i + k];
            out[literalStart] = BYTE(literal++);
        }
        i += run;
    }
    return written;
}

// ---- LZW --------------------------------------------------------------------------------

LZWCodec::LZWCodec(int flags, int minimumBits, int maximumBits)
    : flags_(flags),
      minimumBits_(std::max(2, minimumBits)),
      maximumBits_(std::min(12, maximumBits)),
      clearCode_(1 << minimumBits_) {
    try {
        prefix_.assign(kTableSize, 0);
        suffix_.assign(kTableSize, 0);
        length_.assign(kTableSize, 0);
        firstByte_.assign(kTableSize, 0);
        stack_.assign(kTableSize + 1, 0);
    } catch (const std::bad_alloc&) {
        throw CodecException{0, {}};
    }
    for (int i = 0; i < clearCode_; ++i) suffix_[i] = firstByte_[i] = BYTE(i), length_[i] = 1;
    Reset();
}

void LZWCodec::Reset() {
    width_ = minimumBits_ + 1;
    nextFree_ = clearCode_ + 2;
    previous_ = -1;
    ended_ = false;
    bitOffset_ = 0;
    stackFill_ = 0;
}

namespace {
// LZW codes from a bounded source, least or most significant bit first; up to 64 bits are
// held, refilled a byte at a time.
template <bool kLsbFirst>
class CodeReader {
  public:
    CodeReader(const BYTE* in, std::size_t length) : in_(in), length_(length) {}
    // Starts in the first byte, of which `offset` bits are used already.
    void StartInside(int offset) {
        if (offset == 0 || length_ == 0) return;
        bits_ = kLsbFirst ? in_[0] >> offset : in_[0] & (0xFFu >> offset);
        held_ = 8 - offset;
        used_ = 1;
    }
    // The next code of `width` bits; false when the source ends first.
    bool Next(int width, int& code) {
        if (held_ < width) {
            if (length_ - used_ >= 8) {
                while (held_ <= 56) Push();
            } else {
                while (held_ < width) {
                    if (used_ >= length_) return false;
                    Push();
                }
            }
        }
        const unsigned mask = (1u << width) - 1;
        if constexpr (kLsbFirst) {
            code = int(bits_ & mask);
            bits_ >>= width;
            held_ -= width;
        } else {
            held_ -= width;
            code = int((bits_ >> held_) & mask);
        }
        return true;
    }
    std::size_t Used() const { return used_; }
    int Held() const { return held_; }

  private:
    void Push() {
        if constexpr (kLsbFirst)
            bits_ |= std::uint64_t(in_[used_++]) << held_;
        else
            bits_ = bits_ << 8 | in_[used_++];
        held_ += 8;
    }

    const BYTE* in_;
    std::size_t length_;
    std::size_t used_ = 0;
    std::uint64_t bits_ = 0;  // the valid bits at the low end
    int held_ = 0;
};
}  // namespace

std::size_t LZWCodec::Decode(BYTE* out, const BYTE* in, std::size_t length, std::size_t size) {
    return flags_ & kFlagLsbFirst ? DecodeWith<true>(out, in, length, size)
                                  : DecodeWith<false>(out, in, length, size);
}

template <bool kLsbFirst>
std::size_t LZWCodec::DecodeWith(BYTE* out, const BYTE* in, std::size_t length, std::size_t size) {
    std::size_t produced = 0;
    while (stackFill_ > 0 && produced < size) out[produced++] = stack_[--stackFill_];

    // The state lives in locals while decoding: the output may alias nothing of ours, but
    // the compiler cannot know that.
    WORD* const prefix = prefix_.data();
    BYTE* const suffix = suffix_.data();
    BYTE* const firstByte = firstByte_.data();
    WORD* const lengths = length_.data();
    const int growth = kLsbFirst ? 0 : 1;
    const int clear = clearCode_;
    int width = width_, nextFree = nextFree_, previous = previous_;
    int limit = (1 << width) - growth;  // nextFree at which the width grows
    CodeReader<kLsbFirst> codes(in, length);
    codes.StartInside(bitOffset_);
    while (produced < size) {
        int code = 0;
        if (ended_ || !codes.Next(width, code)) BadData();
        if (code == clear) {
            width = minimumBits_ + 1;
            limit = (1 << width) - growth;
            nextFree = clear + 2;
            previous = -1;
            continue;
        }
        if (code == clear + 1) {
            ended_ = true;
            continue;
        }
        if (previous < 0) {
            if (code >= clear) BadData();
            out[produced++] = BYTE(code);
            previous = code;
            continue;
        }
        if (code > nextFree || nextFree >= kTableSize) BadData();
        // The new entry: the previous string and the first byte of the current one (which,
        // for the code being defined, is the previous string's first byte).
        prefix[nextFree] = WORD(previous);
        suffix[nextFree] = firstByte[code < nextFree ? code : previous];
        firstByte[nextFree] = firstByte[previous];
        lengths[nextFree] = WORD(lengths[previous] + 1);
        if (++nextFree >= limit && width < maximumBits_) limit = (1 << ++width) - growth;

        const int n = lengths[code];
        const std::size_t room = size - produced;
        int c = code;
        if (std::size_t(n) <= room) {
            BYTE* end = out + produced + n;
            while (c >= clear) *--end = suffix[c], c = prefix[c];
            *--end = BYTE(c);
            produced += n;
        } else {
            for (int k = n - 1; k >= 0; --k) {
                if (std::size_t(k) < room)
                    out[produced + k] = suffix[c];
                else
                    stack_[stackFill_++] = suffix[c];
                c = prefix[c];
            }
            produced = size;
        }
        previous = code;
    }
    width_ = width, nextFree_ = nextFree, previous_ = previous;
    // Whole bytes still held go back to the caller; a partly used byte is kept as an offset.
    const int held = codes.Held();
    std::size_t back = std::size_t(held / 8);
    bitOffset_ = held % 8 ? 8 - held % 8 : 0;
    if (bitOffset_) ++back;
    return codes.Used() - back;
}

namespace {
// Every byte value, with room after the last for a block read, so that a single byte is
// copied as a block too.
constexpr std::size_t kBlock = 16;
struct LiteralBytes {
    BYTE bytes[256 + kBlock];
    constexpr LiteralBytes() : bytes() {
        for (int i = 0; i < 256; ++i) bytes[i] = BYTE(i);
    }
};
constexpr LiteralBytes kLiterals;

// Copies n bytes from an earlier place of the output (or the literals), a block at a time:
// each block is read before it is written, and what a block reads beyond the n bytes, or
// writes beyond them, the next strings overwrite. The caller leaves room for the last block.
inline void CopyBlocks(BYTE* to, const BYTE* from, std::size_t n) {
    for (std::size_t k = 0; k < n; k += kBlock) std::memmove(to + k, from + k, kBlock);
}
}  // namespace

bool LZWCodec::DecodeWhole(BYTE* out, const BYTE* in, std::size_t length, std::size_t size) {
    try {
        if (start_.empty()) {
            start_.assign(kTableSize, nullptr);
            span_.assign(kTableSize, 0);
            for (int i = 0; i < clearCode_ && i < 256; ++i) start_[i] = kLiterals.bytes + i, span_[i] = 1;
        }
    } catch (const std::bad_alloc&) {
        start_.clear();
        return false;
    }
    if (clearCode_ > 256) return false;
    return flags_ & kFlagLsbFirst ? DecodeWholeWith<true>(out, in, length, size)
                                  : DecodeWholeWith<false>(out, in, length, size);
}

template <bool kLsbFirst>
bool LZWCodec::DecodeWholeWith(BYTE* out, const BYTE* in, std::size_t length, std::size_t size) {
    const BYTE** const start = start_.data();
    std::uint32_t* const span = span_.data();
    const int clear = clearCode_;
    const int growth = kLsbFirst ? 0 : 1;
    int width = minimumBits_ + 1, nextFree = clear + 2, previous = -1;
    int limit = (1 << width) - growth;
    std::size_t produced = 0, previousAt = 0;
    CodeReader<kLsbFirst> codes(in, length);
    while (produced < size) {
        int code = 0;
        if (!codes.Next(width, code)) return false;
        if (code >= clear && code <= clear + 1) {
            if (code == clear + 1) return false;  // ended before the output is full
            width = minimumBits_ + 1;
            limit = (1 << width) - growth;
            nextFree = clear + 2;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            if (code >= clear) return false;
            previousAt = produced;
            out[produced++] = BYTE(code);
            previous = code;
            continue;
        }
        if (code > nextFree || nextFree >= kTableSize) return false;
        // The new entry is the previous string and the byte after it, where the output
        // holds it right after the previous string (for the code being defined, that byte
        // is the string's own first byte, written last).
        const bool defining = code == nextFree;
        start[nextFree] = out + previousAt;
        span[nextFree] = span[previous] + 1;
        if (++nextFree >= limit && width < maximumBits_) limit = (1 << ++width) - growth;

        const std::size_t n = span[code], room = size - produced;
        BYTE* to = out + produced;
        const BYTE* from = start[code];
        if (n + kBlock <= room) {
            if (defining) {
                CopyBlocks(to, from, n - 1);
                to[n - 1] = from[0];
            } else {
                CopyBlocks(to, from, n);
            }
        } else {
            // At the end of the output, byte by byte (which also repeats a string's own start).
            const std::size_t count = n < room ? n : room;
            for (std::size_t k = 0; k < count; ++k) to[k] = from[k];
        }
        previousAt = produced;
        produced += n < room ? n : room;
        previous = code;
    }
    return true;
}

// ---- deflate ----------------------------------------------------------------------------

struct ZLibCodec::State {
    ZLib::Inflator inflator;
};

namespace {
struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
}  // namespace

bool ZLibCodec::DecodeWhole(BYTE* out, const BYTE* in, std::size_t length, std::size_t size) {
    static thread_local std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor) return false;
    std::size_t actual = 0;
    return libdeflate_zlib_decompress(decompressor.get(), in, length, out, size, &actual) ==
               LIBDEFLATE_SUCCESS &&
           actual == size;
}

ZLibCodec::ZLibCodec() = default;
ZLibCodec::~ZLibCodec() = default;

std::size_t ZLibCodec::Decode(BYTE* out, const BYTE* in, std::size_t length, std::size_t size) {
    try {
        if (!state_) state_ = std::make_unique<State>();
    } catch (const std::exception&) {
        throw CodecException{0, {}};
    }
    ZLib::Inflator& z = state_->inflator;
    std::size_t used = 0, produced = 0;
    try {
        while (produced < size) {
            if (z.IsEnd()) BadData();
            const std::uint32_t give = std::uint32_t(std::min<std::size_t>(length - used, 0x40000000));
            const std::uint32_t want = std::uint32_t(std::min<std::size_t>(size - produced, 0x40000000));
            z.SetInput(in + used, give);
            z.SetOutput(out + produced, want);
            z.Inflate();
            used += give - z.AvailIn();
            produced += want - z.AvailOut();
            if (z.AvailOut() != 0 && z.AvailIn() == 0 && used >= length && !z.IsEnd()) BadData();
        }
    } catch (const CodecException&) {
        throw;
    } catch (const std::exception&) {
        BadData();
    }
    return used;
}

void ZLibCodec::Reset() {
    if (state_) state_->inflator.Reset();
}

std::unique_ptr<Codec> MakeTiffCodec(int compression, int ccittMode, int rowWidth) {
    switch (compression) {
        case 2:
        case 3:
        case 4:
            return std::make_unique<CCITTCodec>(ccittMode, rowWidth);
        case 5:
            return std::make_unique<LZWCodec>(0, 8, 12);
        case 8:
        case 32946:
            return std::make_unique<ZLibCodec>();
        case 32773:
            return std::make_unique<PackBitsCodec>();
        default:
            return nullptr;
    }
}
