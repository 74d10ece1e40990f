// Huffman decoding and encoding of baseline and progressive scans.
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/primitives/jpeg/JpegPrimitives.h"

namespace primitives::jpeg {

namespace {

// Canonical codes: the codes of one length count up in symbol order, and each longer length
// continues from the next code shifted left. False when the counts do not form a prefix
// code or list more than 256 symbols.
bool AssignCodes(const uint8_t counts[16], uint16_t codes[256], uint8_t lengths[256], int& total) {
    total = 0;
    for (int l = 0; l < 16; ++l) total += counts[l];
    // Checked before any code is written: the counts can add up to 16 * 255 = 4080, but the arrays
    // hold 256.
    if (total > 256) return false;
    uint32_t code = 0;
    int n = 0;
    for (int l = 1; l <= 16; ++l) {
        for (int i = 0; i < counts[l - 1]; ++i) {
            // More codes than l bits can express. With three codes of length 1, 0 and 1 are given
            // out and the third would be 2, so the table is refused.
            if (code >= (1u << l)) return false;
            codes[n] = uint16_t(code++);
            lengths[n++] = uint8_t(l);
        }
        // With two codes of length 2 (00 and 01) the next code is 2, which becomes 100 as the
        // first code of length 3. No code is then the start of a longer one.
        code <<= 1;
    }
    return true;
}

}  // namespace

// Builds three ways to decode from one list of codes: lookup gives symbol and length for short
// codes, maxCode and valOffset serve the longer ones, and fastAc resolves a short code together
// with its value bits. The caller's symbols must hold as many entries as the counts add up to. A
// bad table is refused before t is touched.
Status HuffmanDecodeTableInit(const uint8_t counts[16], const uint8_t* symbols, HuffmanDecodeTable& t) {
    uint16_t codes[256];
    uint8_t lengths[256];
    int total = 0;
    if (!AssignCodes(counts, codes, lengths, total)) return StatusBadTable;
    std::memset(t.lookup, 0, sizeof t.lookup);
    std::memcpy(t.symbols, symbols, size_t(total));
    int n = 0;
    for (int l = 1; l <= 16; ++l) {
        // The position of a symbol is valOffset plus its code: if the first code of length 3 is 4
        // and its symbol is number 2, the offset is -2. codes[n] is read only if the length has
        // codes, as n may already be past the last one.
        t.valOffset[l] = n - (counts[l - 1] ? codes[n] : 0);
        n += counts[l - 1];
        // -1 is below every code, so a length without codes can't match.
        t.maxCode[l] = counts[l - 1] ? codes[n - 1] : -1;
    }
    t.maxCode[17] = 0x7fffffff;
    for (int i = 0; i < total; ++i) {
        const int l = lengths[i];
        // Codes are in order of length, so all that follow are too long as well.
        if (l > HuffmanDecodeTable::kLookupBits) break;
        const int shift = HuffmanDecodeTable::kLookupBits - l;
        // The bits after a short code may be anything, so its entry is repeated for every
        // continuation. Lengths start at 1, which keeps used entries non-zero and lets 0 mean that
        // no short code fits.
        for (int j = 0; j < (1 << shift); ++j)
            t.lookup[(codes[i] << shift) | j] = uint16_t((l << 8) | symbols[i]);
    }
    // Run, size and value in one step for short codes with short values.
    std::memset(t.fastAc, 0, sizeof t.fastAc);
    constexpr int fb = HuffmanDecodeTable::kFastBits;
    for (int i = 0; i < total; ++i) {
        const int l = lengths[i], run = symbols[i] >> 4, size = symbols[i] & 15;
        // Symbols of size 0 carry no value and are left to DecodeSymbol, as are codes that don't
        // fit together with their value.
        if (size == 0 || l + size > fb) continue;
        for (int rest = 0; rest < (1 << (fb - l - size)); ++rest)
            for (int v = 0; v < (1 << size); ++v) {
                const int index = (((codes[i] << size) | v) << (fb - l - size)) | rest;
                // The same mapping as Extend, done ahead of time.
                const int value = v < (1 << (size - 1)) ? v - (1 << size) + 1 : v;
                // The value sits in the upper 16 bits, the run in bits 8 to 15, and the total
                // number of bits to consume in the low byte. That total is at least 2, so 0 marks
                // an index without an entry.
                t.fastAc[index] = int32_t(uint32_t(value) << 16) | (run << 8) | (l + size);
            }
    }
    return StatusOk;
}

namespace {

// Keeps at least 57 bits in the buffer, with zero bits beyond a marker or the end.
void Fill(BitReader& r) {
    // Whole words while no 0xFF byte is near: the common case of coded data.
    if (!r.marker && r.position <= r.size && r.size - r.position >= 8) {
        uint64_t word;
        std::memcpy(&word, r.data + r.position, 8);
        word = __builtin_bswap64(word);
        // An 0xFF byte becomes zero when inverted, and the test that follows is non-zero exactly
        // when some byte is zero. Such bytes need the loop below, since they may be stuffing or a
        // marker.
        const uint64_t inverted = ~word;
        const bool hasFF = ((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) != 0;
        if (!hasFF) {
            // Takes as many whole bytes as fit. The count must be at least 1, as 0 would shift the
            // word by 64.
            const int n = (64 - r.bits) >> 3;
            // Places the bytes right below the bits already held. With 20 bits held, n is 5 and
            // the 40 new bits land at positions 43 to 4. The OR relies on the unused low bits
            // being zero.
            r.buffer |= (word >> (64 - 8 * n)) << (64 - 8 * n - r.bits);
            r.bits += 8 * n;
            r.position += uint32_t(n);
            return;
        }
    }
    while (r.bits <= 56) {
        if (r.marker || r.position >= r.size) {
            // The end of the data and a marker are kept apart, but both turn into padding.
            if (!r.marker) r.ended = true;
            // The unused low bits are already zero, so padding is only a matter of counting.
            // padBits lets Checked tell padding from data later.
            r.bits += 8;
            r.padBits += 8;
            continue;
        }
        const uint8_t b = r.data[r.position];
        if (b == 0xFF) {
            if (r.position + 1 >= r.size) {
                // A lone 0xFF as the last byte has no partner to give it a meaning, so it is
                // dropped and padding follows.
                r.position = r.size;
                continue;
            }
            const uint8_t next = r.data[r.position + 1];
            if (next == 0xFF) {  // fill byte in front of a marker
                ++r.position;
                continue;
            }
            // Passes both bytes: FF 00 stands for one data byte FF, and any other pair is a
            // marker. Once a marker is stored, no more data is read here.
            r.position += 2;
            if (next != 0) {
                r.marker = next;
                continue;
            }
        } else {
            ++r.position;
        }
        r.buffer |= uint64_t(b) << (56 - r.bits);
        r.bits += 8;
    }
}

// The reader's bits in registers while one block is decoded, written back when it goes:
// kept in the reader itself, they would go through memory with every code.
class Bits {
  public:
    explicit Bits(BitReader& reader) : r(reader), buffer(reader.buffer), bits(reader.bits) {}
    // Runs on every return of a decoder, errors included, so the reader stays in step with what
    // was consumed. Only these two fields are written back; decoders change eobRun directly in the
    // reader.
    ~Bits() {
        r.buffer = buffer;
        r.bits = bits;
    }
    Bits(const Bits&) = delete;
    Bits& operator=(const Bits&) = delete;

    // At least 57 bits (real or padding) afterwards.
    void Refill() {
        // Whole words while no 0xFF byte is near: the common case of coded data.
        if (!r.marker && r.position <= r.size && r.size - r.position >= 8) {
            uint64_t word;
            std::memcpy(&word, r.data + r.position, 8);
            word = __builtin_bswap64(word);
            const uint64_t inverted = ~word;
            if (((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) == 0) {
                const int n = (64 - bits) >> 3;  // at least 1: called with fewer than 57 bits
                buffer |= (word >> (64 - 8 * n)) << (64 - 8 * n - bits);
                bits += 8 * n;
                r.position += uint32_t(n);
                return;
            }
        }
        // Fill works on the reader itself, so the local copies go out before the call and come
        // back after it.
        r.buffer = buffer;
        r.bits = bits;
        Fill(r);
        buffer = r.buffer;
        bits = r.bits;
    }
    void Consume(int n) {
        // Moves zeros in from below, which the refill needs for its OR.
        buffer <<= n;
        bits -= n;
    }
    // A block that needed bits from beyond a marker or the end of the data: its data ended
    // early.
    Status Checked() const {
        // Real bits lie in front of the padding, so fewer bits left than padding added means some
        // padding was used. With 3 real bits and 56 of padding, consuming 5 leaves 54, which is
        // less than 56.
        return (r.ended || r.marker) && bits < r.padBits ? StatusInputExhausted : StatusOk;
    }

    BitReader& r;
    uint64_t buffer;
    int bits;
};

// Next symbol, or -1 for a code the table does not have.
inline int DecodeSymbol(Bits& b, const HuffmanDecodeTable& t) {
    if (b.bits < 16) b.Refill();
    const uint16_t e = t.lookup[b.buffer >> (64 - HuffmanDecodeTable::kLookupBits)];
    if (e) {
        b.Consume(e >> 8);
        return e & 0xFF;
    }
    // Only codes longer than kLookupBits get here. Codes grow with their length, so the first
    // length whose prefix does not exceed maxCode is the right one.
    const int32_t top = int32_t(b.buffer >> 48);
    for (int l = HuffmanDecodeTable::kLookupBits + 1; l <= 16; ++l) {
        const int32_t code = top >> (16 - l);
        if (code <= t.maxCode[l]) {
            b.Consume(l);
            return t.symbols[(t.valOffset[l] + code) & 0xFF];
        }
    }
    return -1;
}

// n (1..16) raw bits.
inline int32_t GetBits(Bits& b, int n) {
    if (b.bits < n) b.Refill();
    // n = 0 would shift by 64, so callers test for an empty value first.
    const int32_t v = int32_t(b.buffer >> (64 - n));
    b.Consume(n);
    return v;
}

// Turns s raw bits into a signed value; a leading 0 bit means negative. For s = 3, 4 to 7 stay as
// they are and 0 to 3 become -7 to -4.
inline int32_t Extend(int32_t v, int s) {
    return v < (1 << (s - 1)) ? v - (1 << s) + 1 : v;
}

// The stream holds the difference from the previous DC value, so lastDc must be carried from block
// to block. It keeps its old value when the symbol is refused; sizes above 16 are refused because
// GetBits can't read them.
inline Status DecodeDc(Bits& b, int16_t& lastDc, const HuffmanDecodeTable& dc) {
    const int s = DecodeSymbol(b, dc);
    if (s < 0 || s > 16) return StatusOutOfRange;
    if (s) lastDc = int16_t(lastDc + Extend(GetBits(b, s), s));
    return StatusOk;
}

inline void ClearBlock(int16_t block[64]) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 64; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(block + i), zero);
#else
    std::memset(block, 0, 64 * sizeof(int16_t));
#endif
}

}  // namespace

// Decodes one block into natural order, with lastDc as the running DC prediction. On an error the
// block may be partly filled and the reader stays where decoding stopped.
Status DecodeBlockBaseline(BitReader& r, int16_t block[64], int16_t& lastDc, const HuffmanDecodeTable& dc,
                           const HuffmanDecodeTable& ac) {
    // Only non-zero coefficients are stored below, so the others must be zero beforehand.
    ClearBlock(block);
    Bits b(r);
    if (Status s = DecodeDc(b, lastDc, dc)) return s;
    block[0] = lastDc;
    for (int k = 1; k < 64;) {
        if (b.bits < 32) b.Refill();  // a code and its value bits take at most 31
        const int32_t fast = ac.fastAc[b.buffer >> (64 - HuffmanDecodeTable::kFastBits)];
        if (fast) {
            b.Consume(fast & 0xFF);
            k += (fast >> 8) & 0xFF;
            // A corrupt run could point past the last coefficient, so the position is checked
            // before it is used as an index.
            if (k > 63) return StatusOutOfRange;
            block[kZigzagToNatural[k++]] = int16_t(fast >> 16);
            continue;
        }
        const int rs = DecodeSymbol(b, ac);
        if (rs < 0) return StatusOutOfRange;
        const int run = rs >> 4, s = rs & 15;
        if (s) {
            k += run;
            if (k > 63) return StatusOutOfRange;
            // No refill is needed: at least 32 bits were there, and the code took at most 16 of
            // them.
            const int32_t v = int32_t(b.buffer >> (64 - s));
            b.Consume(s);
            block[kZigzagToNatural[k++]] = int16_t(Extend(v, s));
        } else {
            // Size 0 means 16 zeros for run 15 and the end of the block for any other run.
            if (run != 15) break;
            k += 16;
        }
    }
    return b.Checked();
}

// Gives the DC value alone, but still walks through all AC codes, because the next block starts
// where they end. Entries 1 to 63 of the block are not written.
Status DecodeBlockDcOnly(BitReader& r, int16_t block[64], int16_t& lastDc, const HuffmanDecodeTable& dc,
                         const HuffmanDecodeTable& ac) {
    Bits b(r);
    if (Status s = DecodeDc(b, lastDc, dc)) return s;
    block[0] = lastDc;
    int k = 1;
    while (k < 64) {
        if (b.bits < 32) b.Refill();
        const int32_t fast = ac.fastAc[b.buffer >> (64 - HuffmanDecodeTable::kFastBits)];
        if (fast) {
            b.Consume(fast & 0xFF);
            k += (fast >> 8) & 0xFF;
            if (k > 63) return StatusOutOfRange;
            ++k;
            continue;
        }
        const int rs = DecodeSymbol(b, ac);
        if (rs < 0) return StatusOutOfRange;
        const int run = rs >> 4, s = rs & 15;
        if (s) {
            b.Consume(s);
            k += run;
            if (k > 63) return StatusOutOfRange;
            ++k;
        } else {
            if (run != 15) break;
            k += 16;
        }
    }
    return b.Checked();
}

// First DC pass of a progressive scan. The prediction runs on unshifted values; only the stored
// coefficient is scaled by al, with an unsigned shift so that negative values are well defined.
Status DecodeDcFirst(BitReader& r, int16_t block[64], int16_t& lastDc, const HuffmanDecodeTable& dc, int al) {
    Bits b(r);
    if (Status s = DecodeDc(b, lastDc, dc)) return s;
    block[0] = int16_t(uint32_t(int32_t(lastDc)) << al);
    return b.Checked();
}

Status DecodeDcRefine(BitReader& r, int16_t block[64], int al) {
    Bits b(r);
    // One raw bit per block, with no Huffman code. OR also suits negative values: -6 with a new
    // lowest bit becomes -5.
    if (GetBits(b, 1)) block[0] = int16_t(block[0] | (1 << al));
    return b.Checked();
}

Status DecodeAcFirst(BitReader& r, int16_t block[64], int ss, int se, int al, const HuffmanDecodeTable& ac) {
    // An earlier block announced that this one has nothing in the band, so no bits are read.
    if (r.eobRun > 0) {
        --r.eobRun;
        return StatusOk;
    }
    Bits b(r);
    for (int k = ss; k <= se;) {
        const int rs = DecodeSymbol(b, ac);
        if (rs < 0) return StatusOutOfRange;
        const int run = rs >> 4, s = rs & 15;
        if (s) {
            k += run;
            if (k > se) return StatusOutOfRange;
            block[kZigzagToNatural[k++]] = int16_t(uint32_t(Extend(GetBits(b, s), s)) << al);
        } else if (run == 15) {
            k += 16;
        } else {
            // The end-of-band run includes the current block, hence the -1. Run 3 with extra bits
            // 101 means 8 + 5 = 13 blocks, of which 12 are still to come.
            r.eobRun = (1 << run) - 1;
            if (run) r.eobRun += GetBits(b, run);
            break;
        }
    }
    return b.Checked();
}

// Adds one more bit of precision to the band ss to se. The block must still hold the earlier
// passes' coefficients, because which of them are non-zero decides how many bits are read.
Status DecodeAcRefine(BitReader& r, int16_t block[64], int ss, int se, int al, const HuffmanDecodeTable& ac) {
    Bits b(r);
    const int p1 = 1 << al, m1 = -p1;
    auto refine = [&](int16_t& c) {
        // The correction bit is read first, whatever the coefficient holds, to keep the stream in
        // step. The value moves away from zero by p1, unless that bit is already set.
        if (GetBits(b, 1) && (c & p1) == 0) c = int16_t(c + (c >= 0 ? p1 : m1));
    };
    int k = ss;
    if (r.eobRun == 0) {
        while (k <= se) {
            const int rs = DecodeSymbol(b, ac);
            if (rs < 0) return StatusOutOfRange;
            int run = rs >> 4;
            const int s = rs & 15;
            int value = 0;
            if (s) {
                if (s != 1) return StatusOutOfRange;
                // The sign comes before the correction bits of the coefficients passed over, so it
                // is read here although the value is stored later.
                value = GetBits(b, 1) ? p1 : m1;
            } else if (run != 15) {
                // Counts the current block too, without the -1 of DecodeAcFirst, because the rest
                // of this band still has to be refined below.
                r.eobRun = 1 << run;
                if (run) r.eobRun += GetBits(b, run);
                break;
            }
            // Passes over coefficients already non-zero (refining them) and `run` zero ones.
            for (; k <= se; ++k) {
                int16_t& c = block[kZigzagToNatural[k]];
                if (c != 0) {
                    refine(c);
                } else {
                    // With run 15 and no value, 15 zeros are passed, the loop stops at the next
                    // one and the ++k below steps over it: 16 in all.
                    if (run == 0) break;
                    --run;
                }
            }
            if (value && k <= se) block[kZigzagToNatural[k]] = int16_t(value);
            ++k;
        }
    }
    if (r.eobRun > 0) {
        // Covers the rest of the band after an end-of-band code, or the whole band if the run
        // began in an earlier block.
        for (; k <= se; ++k) {
            int16_t& c = block[kZigzagToNatural[k]];
            if (c != 0) refine(c);
        }
        --r.eobRun;
    }
    return b.Checked();
}

// Inverse of the decoding table, indexed by symbol. Size 0 marks a symbol without a code.
Status HuffmanEncodeTableInit(const uint8_t counts[16], const uint8_t* symbols, HuffmanEncodeTable& t) {
    uint16_t codes[256];
    uint8_t lengths[256];
    int total = 0;
    if (!AssignCodes(counts, codes, lengths, total)) return StatusBadTable;
    std::memset(t.size, 0, sizeof t.size);
    std::memset(t.code, 0, sizeof t.code);
    for (int i = 0; i < total; ++i) {
        t.code[symbols[i]] = codes[i];
        t.size[symbols[i]] = lengths[i];
    }
    return StatusOk;
}

// Appends the low length bits of code. Fewer than 8 bits stay pending between calls; older bits
// above them remain in the buffer but are cut off when a byte is taken out.
void BitWriter::Put(uint32_t code, int length) {
    buffer_ = (buffer_ << length) | (code & ((uint64_t(1) << length) - 1));
    bits_ += length;
    while (bits_ >= 8) {
        const uint8_t b = uint8_t(buffer_ >> (bits_ - 8));
        out_.push_back(b);
        // A data byte FF is followed by 00, so that a decoder does not take it for a marker; Fill
        // removes it again.
        if (b == 0xFF) out_.push_back(0);
        bits_ -= 8;
    }
}

void BitWriter::Flush() {
    // Fills the last byte with ones: with 3 bits pending, 5 ones are added. Going through Put
    // stuffs the byte if it comes out as FF.
    if (bits_ > 0) Put(0x7F, 8 - bits_);
    buffer_ = 0;
    bits_ = 0;
}

// Takes coefficients in zigzag order, unlike the decoders, which store in natural order. lastDc
// has to be carried between blocks just as in decoding.
void EncodeBlockBaseline(BitWriter& w, const int16_t zz[64], int16_t& lastDc, const HuffmanEncodeTable& dc,
                         const HuffmanEncodeTable& ac) {
    const int diff = zz[0] - lastDc;
    lastDc = zz[0];
    int s = BitLength(diff);
    // Code and value bits go out in one call. A negative value is sent as value - 1 cut to s bits:
    // -5 in 3 bits is 010, which Extend turns back into 2 - 8 + 1 = -5.
    w.Put((uint32_t(dc.code[s]) << s) | (uint32_t(diff < 0 ? diff - 1 : diff) & ((1u << s) - 1)),
          dc.size[s] + s);
    int run = 0;
    for (int k = 1; k < 64; ++k) {
        const int c = zz[k];
        if (c == 0) {
            ++run;
            continue;
        }
        // Long runs are split only once a non-zero coefficient follows. After 35 zeros, two 0xF0
        // symbols are written and a run of 3 remains.
        while (run > 15) {
            w.Put(ac.code[0xF0], ac.size[0xF0]);
            run -= 16;
        }
        s = BitLength(c);
        const int symbol = (run << 4) | s;
        w.Put((uint32_t(ac.code[symbol]) << s) | (uint32_t(c < 0 ? c - 1 : c) & ((1u << s) - 1)),
              ac.size[symbol] + s);
        run = 0;
    }
    // One end-of-block symbol stands for all trailing zeros. It is absent when the last
    // coefficient is non-zero, since the decoder then stops by itself at 64.
    if (run > 0) w.Put(ac.code[0], ac.size[0]);
}

}  // namespace primitives::jpeg
