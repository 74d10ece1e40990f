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
            codeWords[symbols[n]] = uint16_t(code++);
            codeLengths[symbols[n]] = BYTE(l);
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

void HuffmanEncoder::EncodeMCU(const JpegScanCoding& scan, int16_t (*blocks)[64]) {
    if (restartInterval_) {
        if (restartsToGo_ == 0) {
            out_->EmitMarker(BYTE(0xD0 + nextRestart_));
            nextRestart_ = (nextRestart_ + 1) & 7;
            std::memset(lastDc_, 0, sizeof lastDc_);
            restartsToGo_ = restartInterval_;
        }
        --restartsToGo_;
    }
    for (int b = 0; b < scan.blocksPerMcu; ++b) {
        const int c = scan.membership[b];
        int16_t* block = blocks[b];
        const HuffmanTable& dc = *tables_[size_t(scan.dcTable[c])];
        const HuffmanTable& ac = *tables_[size_t(scan.acTable[c] + 4)];
        const int diff = block[0] - lastDc_[c];
        lastDc_[c] = block[0];
        block[0] = int16_t(diff);
        const int category = pj::BitLength(diff);
        out_->EmitLongBits((uint32_t(dc.codeWords[category]) << category) |
                               (uint32_t(diff < 0 ? diff - 1 : diff) & ((1u << category) - 1)),
                           dc.codeLengths[category] + category);
        // The positions of the non-zero coefficients, walked with a bit scan.
        uint64_t nonzero = NonZeroMask(block) & ~uint64_t(1);
        if (scan.se < 63) nonzero &= (uint64_t(2) << scan.se) - 1;
        int last = 0;
        while (nonzero) {
            const int k = __builtin_ctzll(nonzero);
            nonzero &= nonzero - 1;
            int run = k - last - 1;
            last = k;
            while (run > 15) {
                Emit(ac, 0xF0);
                run -= 16;
            }
            const int v = block[k];
            const int size = pj::BitLength(v);
            const int symbol = (run << 4) + size;
            out_->EmitLongBits(
                (uint32_t(ac.codeWords[symbol]) << size) | (uint32_t(v < 0 ? v - 1 : v) & ((1u << size) - 1)),
                ac.codeLengths[symbol] + size);
        }
        const int run = scan.se - last;
        if (run > 0) Emit(ac, 0x00);
    }
}
