#pragma once
// JPEG primitives: quantisation tables, the 8x8 DCT pair with (de)quantisation, colour
// conversion between YCbCr and interleaved pixels, chroma upsampling and the Huffman coding
// of baseline and progressive scans.
//
// The vectorisable kernels form tables, one per instruction set, chosen as every primitive
// family chooses (platform/primitives/Dispatch.h). The integer kernels give bit-identical
// results on every path. Samples are 8-bit; coefficient blocks are 64 int16 values.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/primitives/Dispatch.h"

namespace primitives::jpeg {

// Results of the coding primitives, in the vendor's numbering.
enum Status : int {
    StatusOk = 0,
    StatusBadArgument = -5,
    StatusSize = -6,
    StatusBadTable = -7,
    StatusInputExhausted = -62,  // the data ended inside a block
    StatusOutOfRange = -63,      // coded data that no valid stream holds
};

// Natural index of zigzag position k (the standard sequence 0, 1, 8, 16, 9, 2 ...).
extern const uint8_t kZigzagToNatural[64 + 16];

// The quality rule of the standard tables: scale 5000 / q below 50, else 200 - 2q; every
// entry becomes (entry * scale + 50) / 100 limited to 1..255. Quality 0 counts as 1.
void QualityScale(uint8_t table[64], int quality);

// Dequantisation factors in natural order from 64 raw values in zigzag order.
void InverseQuantTable(const uint8_t zigzag[64], uint16_t natural[64]);

// Quantisation divisors (zigzag order, 1..65535) with their reciprocals, so that the
// encoder divides by multiplying; the result rounds half away from zero.
struct ForwardQuantTable {
    uint16_t divisor[64];
    uint64_t reciprocal[64];  // floor(2^32 / divisor) + 1, exact for numerators below 2^16
    // The same divisors in natural order (1..32767) for the vectorised quantiser, with
    // 16-bit reciprocals (floor(2^16 / q), at most 0xFFFF) and halves.
    alignas(16) uint16_t naturalDivisor[64];
    alignas(16) uint16_t naturalReciprocal[64];
    alignas(16) uint16_t naturalHalf[64];
};
void ForwardQuantTableInit(const uint16_t zigzag[64], ForwardQuantTable& table);

// One coefficient (|c| < 32768) divided by q with rounding half away from zero, as the
// quantiser does it.
inline int16_t QuantizeOne(int c, const ForwardQuantTable& t, int k) {
    const int sign = c >> 31;  // branch-free: signs are unpredictable
    const uint32_t n = static_cast<uint32_t>((c ^ sign) - sign) + (t.divisor[k] >> 1);
    const int v = static_cast<int>((uint64_t(n) * t.reciprocal[k]) >> 32);
    return static_cast<int16_t>((v ^ sign) - sign);
}

// ---- Vectorised kernels ----------------------------------------------------------------

struct Kernels {
    Isa isa;
    // Inverse DCT with dequantisation of `blocks` blocks lying one after another (64
    // coefficients each, natural order), factors in natural order: block k gives 8 rows of 8
    // samples at dst + 8k (level-shifted by +128, limited to 0..255).
    void (*inverseDct)(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                       int blocks);
    // The same at a reduced size, for pictures decoded at 1/2 and 1/4: block k gives 4 x 4
    // (2 x 2) samples at dst + 4k (2k), each the mean of the 2 x 2 (4 x 4) samples of the
    // full transform that it covers.
    void (*inverseDct4x4)(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                          int blocks);
    void (*inverseDct2x2)(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                          int blocks);
    // Forward DCT at the scale JPEG streams use (a flat block of s - 128 gives DC 8(s - 128))
    // of `blocks` blocks side by side (block k's 8 rows of 8 samples at src + 8k) into 64
    // coefficients each in natural order, block k at coef + 64k.
    void (*forwardDct)(const uint8_t* src, ptrdiff_t stride, int16_t* coef, int blocks);
    // One row: Y, Cb, Cr planes to interleaved R,G,B (bgr false) or B,G,R (bgr true).
    void (*yccToRgb)(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* dst, int width,
                     bool bgr);
    // Quantisation of 64 coefficients in natural order by the table's natural divisors
    // (at most 32767), rounding half away from zero; out in natural order.
    void (*quantize)(const int16_t coef[64], const ForwardQuantTable& table, int16_t out[64]);
    // One row: interleaved B,G,R (or R,G,B with rgb true) to Y, Cb, Cr planes.
    void (*bgrToYcc)(const uint8_t* src, int width, bool rgb, uint8_t* y, uint8_t* cb, uint8_t* cr);
    // Doubling across: src[-1] and src[width] are border samples; writes 2 * width.
    void (*upsampleH2V1)(const uint8_t* src, int width, uint8_t* dst);
    // Doubling across and down, one output row from the nearer and the farther source row
    // (each with border samples at -1 and width); writes 2 * width.
    void (*upsampleH2V2)(const uint8_t* nearer, const uint8_t* farther, int width, uint8_t* dst);
    // Doubling down: one output row (3c + f + bias) >> 2 from the nearer and farther rows;
    // bias 1 for the upper of the two rows a source row gives, 2 for the lower (libjpeg's
    // alternating rounding).
    void (*upsampleH1V2)(const uint8_t* nearer, const uint8_t* farther, int width, uint8_t* dst, int bias);
    // Halving across and down: output x is (a + b + c + d + 2) >> 2 of samples 2x and
    // 2x + 1 of the top and bottom rows; writes width samples.
    void (*downsampleH2V2)(const uint8_t* top, const uint8_t* bottom, int width, uint8_t* dst);
};

// The scalar reference kernels, the table in use, and every table this processor runs.
const Kernels& ScalarKernels();
const Kernels& ActiveKernels();
std::vector<const Kernels*> RunnableKernels();

// ---- Huffman coding --------------------------------------------------------------------

// A decoding table built from the 16 counts and the symbols of a DHT segment.
struct HuffmanDecodeTable {
    static constexpr int kLookupBits = 9;
    // Codes of up to kLookupBits bits: (length << 8) | symbol, 0 for longer codes.
    uint16_t lookup[1 << kLookupBits];
    // AC codes whose value bits also fit in kFastBits: (value << 16) | (run << 8) | bits
    // consumed; 0 otherwise.
    static constexpr int kFastBits = 10;
    int32_t fastAc[1 << kFastBits];
    int32_t maxCode[18];  // largest code of each length, -1 when none; [17] sentinel
    int32_t valOffset[17];
    uint8_t symbols[256];
};
// Fails with StatusBadTable when the counts exceed 256 symbols or are no prefix code.
Status HuffmanDecodeTableInit(const uint8_t counts[16], const uint8_t* symbols, HuffmanDecodeTable& table);

// A bit reader over entropy-coded data. It stops in front of a marker (0xFF followed by
// a byte other than 0 and recorded in `marker`, the two bytes consumed) and then supplies
// zero bits, as it does past the end of the data; a block decoder that needed any of those
// bits reports StatusInputExhausted: the block's data ended early.
struct BitReader {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t position = 0;
    uint64_t buffer = 0;  // left-aligned pending bits
    int bits = 0;         // pending bits, real and padding
    int padBits = 0;      // zero bits appended past the end or a marker
    int marker = 0;       // marker met, 0 when none
    bool ended = false;   // the data ended without a marker
    int eobRun = 0;       // end-of-band run of progressive AC scans

    // Discards pending bits and the end-of-band run (restart, new scan); the position stays.
    void Reset() {
        buffer = 0;
        bits = 0;
        padBits = 0;
        eobRun = 0;
        ended = false;
    }
};

// One baseline block: the block is cleared and filled in natural order; lastDc is the
// component's DC prediction (updated).
Status DecodeBlockBaseline(BitReader& reader, int16_t block[64], int16_t& lastDc,
                           const HuffmanDecodeTable& dc, const HuffmanDecodeTable& ac);
// The same, keeping only the DC coefficient (block[0]; the rest is left as it was): for
// pictures produced from their DC values alone.
Status DecodeBlockDcOnly(BitReader& reader, int16_t block[64], int16_t& lastDc, const HuffmanDecodeTable& dc,
                         const HuffmanDecodeTable& ac);
// Progressive scans refining a block in place: the first scan of the DC coefficient or of a
// band of AC coefficients, and the scans adding one more bit to them.
Status DecodeDcFirst(BitReader& reader, int16_t block[64], int16_t& lastDc, const HuffmanDecodeTable& dc,
                     int al);
Status DecodeDcRefine(BitReader& reader, int16_t block[64], int al);
Status DecodeAcFirst(BitReader& reader, int16_t block[64], int ss, int se, int al,
                     const HuffmanDecodeTable& ac);
Status DecodeAcRefine(BitReader& reader, int16_t block[64], int ss, int se, int al,
                      const HuffmanDecodeTable& ac);

// Code words derived from a DHT table (canonical codes: within a length in symbol order,
// one bit longer after each length); size 0 marks a symbol without code.
struct HuffmanEncodeTable {
    uint16_t code[256];
    uint8_t size[256];
};
Status HuffmanEncodeTableInit(const uint8_t counts[16], const uint8_t* symbols, HuffmanEncodeTable& table);

// A bit writer appending to a byte vector that grows as needed, with 0x00 stuffed after
// every coded 0xFF.
class BitWriter {
  public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void Put(uint32_t code, int length);  // low `length` (0..32) bits of code
    // Writes out the pending bits, padding the last byte with 1-bits.
    void Flush();

  private:
    std::vector<uint8_t>& out_;
    uint64_t buffer_ = 0;
    int bits_ = 0;
};

// One block of 64 quantised coefficients in zigzag order; updates the DC prediction.
void EncodeBlockBaseline(BitWriter& writer, const int16_t zigzag[64], int16_t& lastDc,
                         const HuffmanEncodeTable& dc, const HuffmanEncodeTable& ac);

// Bits needed for |v| (0 for 0).
inline int BitLength(int v) {
    unsigned a = static_cast<unsigned>(v < 0 ? -v : v);
    return a ? 32 - __builtin_clz(a) : 0;
}

}  // namespace primitives::jpeg
