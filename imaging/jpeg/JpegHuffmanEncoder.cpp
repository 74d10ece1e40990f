#include "imaging/jpeg/JpegHuffmanEncoder.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/primitives/jpeg/JpegPrimitives.h"
#include "platform/primitives/jpeg/JpegStandardTables.h"

namespace pj = primitives::jpeg;

namespace {

// Bit k set for each non-zero coefficient k.
inline uint64_t NonZeroMask(const int16_t* block) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i a =
            _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)), zero);
        const __m128i b =
            _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i + 8)), zero);
        mask |= uint64_t(uint16_t(~_mm_movemask_epi8(_mm_packs_epi16(a, b)))) << (16 * i);
    }
    return mask;
#else
    uint64_t mask = 0;
    for (int k = 0; k < 64; ++k) mask |= uint64_t(block[k] != 0) << k;
    return mask;
#endif
}

// A mask of natural positions to the same mask in zigzag positions, a byte at a time.
struct ZigzagMasks {
    uint64_t byte[8][256];
    ZigzagMasks() {
        int zigzagOf[64];
        for (int k = 0; k < 64; ++k) zigzagOf[pj::kZigzagToNatural[k]] = k;
        for (int i = 0; i < 8; ++i)
            for (int b = 0; b < 256; ++b) {
                uint64_t m = 0;
                for (int j = 0; j < 8; ++j)
                    if (b & (1 << j)) m |= uint64_t(1) << zigzagOf[8 * i + j];
                byte[i][b] = m;
            }
    }
    uint64_t operator()(uint64_t natural) const {
        uint64_t m = 0;
        for (int i = 0; i < 8; ++i) m |= byte[i][(natural >> (8 * i)) & 0xFF];
        return m;
    }
};

const ZigzagMasks& Zigzag() {
    static const ZigzagMasks masks;
    return masks;
}

// For a coefficient v with |v| < kSmall: its size (bits of |v|) << 16 and the low size
// bits of v (of v - 1 when negative), the value bits that follow its code.
constexpr int kSmall = 1024;
struct ValueBits {
    uint32_t entry[2 * kSmall - 1];
    ValueBits() {
        for (int v = 1 - kSmall; v < kSmall; ++v) {
            const int size = pj::BitLength(v);
            entry[v + kSmall - 1] = uint32_t(size) << 16 | (uint32_t(v + (v >> 31)) & ((1u << size) - 1));
        }
    }
    uint32_t operator()(int v) const {
        if (v > -kSmall && v < kSmall) return entry[v + kSmall - 1];
        const int size = pj::BitLength(v);
        return uint32_t(size) << 16 | (uint32_t(v + (v >> 31)) & ((1u << size) - 1));
    }
};

const ValueBits& Values() {
    static const ValueBits values;
    return values;
}

}  // namespace

HuffmanTable::HuffmanTable(const BYTE countsIn[17], const BYTE symbolsIn[256]) {
    std::memcpy(counts, countsIn, 17);
    counts[0] = 0;
    for (int l = 1; l <= 16; ++l) total_ += counts[l];
    if (total_ > 256) total_ = 256;
    std::memcpy(symbols, symbolsIn, size_t(total_));
    unsigned code = 0;
    int n = 0;
    for (int l = 1; l <= 16; ++l) {
        for (int i = 0; i < counts[l] && n < total_; ++i, ++n) {
            codeWords[symbols[n]] = uint16_t(code);
            codeLengths[symbols[n]] = BYTE(l);
            packed[symbols[n]] = uint32_t(code++) << 8 | uint32_t(l);
        }
        code <<= 1;
    }
}

namespace {
std::unique_ptr<HuffmanTable> Standard(const pj::StandardHuffman& s) {
    BYTE counts[17] = {0};
    std::memcpy(counts + 1, s.counts, 16);
    BYTE symbols[256] = {};
    std::memcpy(symbols, s.symbols, size_t(s.symbolCount));
    return std::make_unique<HuffmanTable>(counts, symbols);
}
}  // namespace

HuffmanEncoder::HuffmanEncoder() {
    tables_[0] = Standard(pj::kLuminanceDc);
    tables_[4] = Standard(pj::kLuminanceAc);
    tables_[1] = Standard(pj::kChrominanceDc);
    tables_[5] = Standard(pj::kChrominanceAc);
}

void HuffmanEncoder::StartPass(const JpegScanCoding&, JpegBitstream* out, int restartInterval) {
    out_ = out;
    std::memset(lastDc_, 0, sizeof lastDc_);
    restartsToGo_ = restartInterval_ = restartInterval;
    nextRestart_ = 0;
}

void HuffmanEncoder::StartMcu() {
    if (!restartInterval_) return;
    if (restartsToGo_ == 0) {
        out_->EmitMarker(BYTE(0xD0 + nextRestart_));
        nextRestart_ = (nextRestart_ + 1) & 7;
        std::memset(lastDc_, 0, sizeof lastDc_);
        restartsToGo_ = restartInterval_;
    }
    --restartsToGo_;
}

// One block: the DC difference, then the runs of zeros and the non-zero coefficients up to
// the scan's last, then EOB unless the last one was coded. The pending bits stay in
// buffer and count. Direct: up to 63 of them, 8 bytes going straight to `at` in bytes the
// window has reserved once 64 are complete; else below 32, whole bytes going through the
// bitstream once 32 are pending.
template <bool Natural, bool Direct>
void HuffmanEncoder::EncodeBlock(const JpegScanCoding& scan, int c, const int16_t* block, uint64_t& buffer,
                                 int& count, BYTE*& at) {
    const HuffmanTable& dc = *tables_[size_t(scan.dcTable[c])];
    const HuffmanTable& ac = *tables_[size_t(scan.acTable[c] + 4)];
    // Kept in registers: nothing below takes their address.
    uint64_t buf = buffer;
    int cnt = count;
    BYTE* dst = at;
    JpegBitstream& out = *out_;
    auto put = [&](uint32_t bits, int length) {
        if constexpr (Direct) {
            // Up to 63 bits wait in buf; a code that completes 64 sends 8 bytes.
            if (cnt + length < 64) {
                buf = (buf << length) | bits;
                cnt += length;
                return;
            }
            const int head = 64 - cnt;  // at most the code's length: cnt >= 64 - 27
            const uint64_t word = (buf << head) | (uint64_t(bits) >> (length - head));
            buf = bits;
            cnt = length - head;
            const uint64_t inverted = ~word;
            if (((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) == 0) {
                const uint64_t bigEndian = __builtin_bswap64(word);
                std::memcpy(dst, &bigEndian, 8);
                dst += 8;
            } else {
                for (int shift = 56; shift >= 0; shift -= 8) {
                    const BYTE b = BYTE(word >> shift);
                    *dst++ = b;
                    if (b == 0xFF) *dst++ = 0;
                }
            }
        } else {
            buf = (buf << length) | bits;
            cnt += length;
            if (cnt < 32) return;
            if (out.PutWord(uint32_t(buf >> (cnt - 32)))) {
                cnt -= 32;
            } else {
                out.GiveBits(buf, cnt);
                out.TakeBits(buf, cnt);
            }
        }
    };
    static const ValueBits& values = Values();
    // A code and its value bits in one put.
    auto putValue = [&](uint32_t packed, uint32_t value) {
        const int size = int(value >> 16);
        put(((packed >> 8) << size) | (value & 0xFFFF), int(packed & 0xFF) + size);
    };
    const int diff = block[0] - lastDc_[c];
    lastDc_[c] = block[0];
    const uint32_t dcValue = values(diff);
    putValue(dc.packed[dcValue >> 16], dcValue);

    uint64_t natural = NonZeroMask(block) & ~uint64_t(1);
    static const ZigzagMasks& zigzag = Zigzag();
    uint64_t nonzero = Natural ? zigzag(natural) : natural;
    if (scan.se < 63) nonzero &= (uint64_t(2) << scan.se) - 1;
    int last = 0;
    while (nonzero) {
        const int k = __builtin_ctzll(nonzero);
        nonzero &= nonzero - 1;
        int run = k - last - 1;
        last = k;
        while (run > 15) {
            put(ac.packed[0xF0] >> 8, int(ac.packed[0xF0] & 0xFF));
            run -= 16;
        }
        const uint32_t value = values(block[Natural ? pj::kZigzagToNatural[k] : k]);
        putValue(ac.packed[(run << 4) + (value >> 16)], value);
    }
    if (scan.se - last > 0) put(ac.packed[0x00] >> 8, int(ac.packed[0x00] & 0xFF));
    buffer = buf;
    count = cnt;
    at = dst;
}

// The blocks of one MCU. A block codes to at most 63 codes of 26 bits and a DC code, twice
// that with every byte stuffed: with that much room in the window for each, the coder
// writes there itself.
template <bool Natural, typename Blocks>
void HuffmanEncoder::EncodeBlocks(const JpegScanCoding& scan, Blocks blocks) {
    StartMcu();
    uint64_t buffer;
    int count;
    out_->TakeBits(buffer, count);
    BYTE* at = out_->Reserve(448 * scan.blocksPerMcu + 16);
    for (int b = 0; b < scan.blocksPerMcu; ++b) {
        const int c = scan.membership[b];
        const int previous = lastDc_[c];
        if (at)
            EncodeBlock<Natural, true>(scan, c, blocks[b], buffer, count, at);
        else
            EncodeBlock<Natural, false>(scan, c, blocks[b], buffer, count, at);
        if constexpr (!Natural) blocks[b][0] = int16_t(blocks[b][0] - previous);
    }
    if (at) out_->Commit(at);
    out_->GiveBits(buffer, count);  // writes whole bytes until fewer than 32 bits wait
}

void HuffmanEncoder::EncodeMCU(const JpegScanCoding& scan, int16_t (*blocks)[64]) {
    EncodeBlocks<false>(scan, blocks);
}

void HuffmanEncoder::EncodeMcuNatural(const JpegScanCoding& scan, const int16_t* const* blocks) {
    EncodeBlocks<true>(scan, blocks);
}
