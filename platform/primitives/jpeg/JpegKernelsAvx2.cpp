// AVX2 variants of the JPEG kernels and their table; each kernel gives the same integers as
// its scalar reference in JpegKernelsScalar.cpp. This file alone is compiled for AVX2 and
// FMA: it uses no inline function of a library header, so that no copy compiled for AVX2
// can stand in for another file's.
#include "platform/primitives/jpeg/JpegKernelsInternal.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace primitives::jpeg {
namespace {

// Integer operations on a register of sixteen 16-bit or eight 32-bit lanes. The unpack and pack
// operations work inside each 128-bit half, so a register behaves as two separate rows of eight
// values and two blocks can be processed side by side without mixing.
struct Ops {
    using V = __m256i;
    static V Zero() { return _mm256_setzero_si256(); }
    static V Splat32(int32_t v) { return _mm256_set1_epi32(v); }
    static V Splat16(int16_t v) { return _mm256_set1_epi16(v); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
    static V Sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
    static V Madd(V a, V b) { return _mm256_madd_epi16(a, b); }
    template <int N>
    static V Srai32(V a) {
        // The shift count is a template parameter because the instruction takes it as an
        // immediate.
        return _mm256_srai_epi32(a, N);
    }
    // Saturates to 16 bits and packs per half: four values of a, then four of b, in each.
    static V Packs32(V a, V b) { return _mm256_packs_epi32(a, b); }
    static V UnpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    static V UnpackLo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
    static V UnpackHi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
    static V UnpackLo64(V a, V b) { return _mm256_unpacklo_epi64(a, b); }
    static V UnpackHi64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }
};

}  // namespace
}  // namespace primitives::jpeg

namespace primitives::jpeg {
#include "platform/primitives/jpeg/DctCore.inl"
}  // namespace primitives::jpeg

namespace primitives::jpeg {
namespace {

inline __m256i Halves(__m128i lo, __m128i hi) {
    // The cast leaves the upper half undefined; the insertion then fills it.
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// Dequantised rows of two blocks, one per lane (the same block twice when b is a).
inline void LoadDequantised(const int16_t* a, const int16_t* b, const uint16_t* quant, __m256i f[8]) {
    for (int v = 0; v < 8; ++v) {
        const __m256i c = Halves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 8 * v)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 8 * v)));
        // Both blocks share one table, so its row is copied into both halves.
        const __m256i q =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(quant + 8 * v)));
        // Low and high halves of the signed 32-bit products, joined again by the unpacking below.
        const __m256i lo = _mm256_mullo_epi16(c, q), hi = _mm256_mulhi_epi16(c, q);
        // The pack saturates where a plain 16-bit product would wrap: 1000 * 100 becomes 32767
        // instead of -31072. Unpacking and packing both stay within a half, so the order of the
        // columns is kept.
        f[v] = _mm256_packs_epi32(_mm256_unpacklo_epi16(lo, hi), _mm256_unpackhi_epi16(lo, hi));
    }
}

// Writes exactly size bytes (8, 4 or otherwise 2), so whatever lies to the right in dst is left
// alone.
inline void StoreBytes(uint8_t* dst, __m128i row, int size) {
    if (size == 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), row);
    } else if (size == 4) {
        *reinterpret_cast<int32_t*>(dst) = _mm_cvtsi128_si32(row);  // unaligned stores of x86
    } else {
        *reinterpret_cast<int16_t*>(dst) = int16_t(_mm_cvtsi128_si32(row));
    }
}

// Transforms blocks in pairs, one per half of the registers. Coefficient blocks follow each other
// 64 values apart, while the pictures lie side by side in dst, Size bytes apart. Three blocks take
// two passes: blocks 0 and 1, then block 2 alone.
template <int Size>
void InverseDctAvx2Sized(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                         int blocks) {
    const InverseConstants& c = Inverse();
    for (int k = 0; k < blocks; k += 2, coef += 128, dst += 2 * Size) {
        const bool pair = k + 1 < blocks;
        __m256i f[8];
        // A last block without a partner fills both halves, so nothing is read beyond the
        // coefficients; its second copy is not stored.
        LoadDequantised(coef, pair ? coef + 64 : coef, quant, f);
        InverseSamples<Size>(c, f);
        uint8_t* out = dst;
        for (int y = 0; y < Size; ++y, out += stride) {
            // The unsigned pack clamps samples to 0..255, so -3 becomes 0 and 300 becomes 255.
            const __m256i row = _mm256_packus_epi16(f[y], f[y]);
            StoreBytes(out, _mm256_castsi256_si128(row), Size);
            if (pair) StoreBytes(out + Size, _mm256_extracti128_si256(row, 1), Size);
        }
    }
}

void InverseDctAvx2(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                    int blocks) {
    InverseDctAvx2Sized<8>(coef, quant, dst, stride, blocks);
}
void InverseDct4x4Avx2(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                       int blocks) {
    InverseDctAvx2Sized<4>(coef, quant, dst, stride, blocks);
}
void InverseDct2x2Avx2(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                       int blocks) {
    InverseDctAvx2Sized<2>(coef, quant, dst, stride, blocks);
}

// Reads blocks lying side by side in src, 8 bytes apart, and writes each as 64 coefficients in a
// row. They are handled in pairs as in the inverse transform, and a single last block is
// duplicated but stored once.
void ForwardDctAvx2(const uint8_t* src, ptrdiff_t stride, int16_t* coef, int blocks) {
    const ForwardConstants& c = Forward();
    const __m256i bias = _mm256_set1_epi16(128);
    for (int k = 0; k < blocks; k += 2, src += 16, coef += 128) {
        const bool pair = k + 1 < blocks;
        __m256i f[8];
        for (int y = 0; y < 8; ++y) {
            // Loads just the 8 bytes of the row, so the last block does not read past its right
            // edge.
            const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + y * stride));
            const __m128i b =
                pair ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + y * stride + 8)) : a;
            // Widening puts the 8 bytes of a in the lower half and those of b in the upper.
            // Subtracting 128 centres the samples on zero.
            f[y] = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi64(a, b)), bias);
        }
        ForwardCoefficients(c, f);
        for (int v = 0; v < 8; ++v) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(coef + 8 * v), _mm256_castsi256_si128(f[v]));
            if (pair)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(coef + 64 + 8 * v),
                                 _mm256_extracti128_si256(f[v], 1));
        }
    }
}

// Factors for a multiply-add: applied to the interleaved values of x and y, each 32-bit lane
// receives x * lo + y * hi. The casts keep the sign of lo from spilling into hi.
inline __m256i Pair(int16_t lo, int16_t hi) {
    return _mm256_set1_epi32(int32_t((uint32_t(uint16_t(hi)) << 16) | uint16_t(lo)));
}

// 16 bytes widened to 16-bit lanes in order.
inline __m256i Widen(const uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Two registers of 16 16-bit lanes (in order) to 32 bytes in order.
inline __m256i Narrow(__m256i a, __m256i b) {
    // The pack works per half and leaves the quarters as a0 b0 a1 b1; 0xD8 exchanges the middle
    // two.
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
}

// The shuffle masks of the SSSE3 colour code, the same in both lanes.
struct ByteMasks {
    __m256i m[3][3];
};

// Builds the masks for either direction. 0x80 makes the shuffle write a zero, so the three
// shuffled vectors of a result can simply be joined with OR.
ByteMasks MakeMasks(bool interleave) {
    ByteMasks k;
    for (int v = 0; v < 3; ++v)
        for (int ch = 0; ch < 3; ++ch) {
            alignas(32) uint8_t b[32];
            for (int j = 0; j < 32; ++j) {
                const int at = j % 16;
                if (interleave) {  // output vector v, channel ch
                    const int index = v * 16 + at;
                    // Byte index of the output belongs to channel index % 3 of pixel index / 3:
                    // vector 1, byte 0 is index 16, channel 1 of pixel 5.
                    b[j] = index % 3 == ch ? uint8_t(index / 3) : 0x80;
                } else {  // input vector v, channel ch
                    const int index = 3 * at + ch;
                    // Channel ch of pixel at lies at byte 3 * at + ch of the input: channel 2 of
                    // pixel 7 is byte 23, found in vector 1 at position 7.
                    b[j] = index / 16 == v ? uint8_t(index % 16) : 0x80;
                }
            }
            k.m[v][ch] = _mm256_load_si256(reinterpret_cast<const __m256i*>(b));
        }
    return k;
}

// The three colour terms of 16 pixels in 16-bit lanes, as YccRed/YccGreen/YccBlue.
inline void Terms(__m256i cb, __m256i cr, __m256i& red, __m256i& green, __m256i& blue) {
    const __m256i two = _mm256_set1_epi16(2), half = _mm256_set1_epi32(32768);
    // Paired with the constant 2, 16384 contributes 32768, the rounding half. Green needs both
    // places for cb and cr and gets its half added separately.
    const __m256i kr = Pair(26345, 16384), kg = Pair(-22554, 18734), kb = Pair(-14942, 16384);
    auto shifted = [](__m256i lo, __m256i hi) {
        return _mm256_packs_epi32(_mm256_srai_epi32(lo, 16), _mm256_srai_epi32(hi, 16));
    };
    // 1.402 * cr as cr + 0.402 * cr: for cr = 100, (2634500 + 32768) >> 16 = 40, and the sum is
    // 140.
    red = _mm256_add_epi16(cr, shifted(_mm256_madd_epi16(_mm256_unpacklo_epi16(cr, two), kr),
                                       _mm256_madd_epi16(_mm256_unpackhi_epi16(cr, two), kr)));
    // 18734 is 65536 - 46802, so subtracting cr afterwards leaves the factor -0.714 for cr.
    green = _mm256_sub_epi16(
        shifted(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(cb, cr), kg), half),
                _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(cb, cr), kg), half)),
        cr);
    // 1.772 * cb as 2 * cb - 0.228 * cb.
    blue = _mm256_add_epi16(_mm256_add_epi16(cb, cb),
                            shifted(_mm256_madd_epi16(_mm256_unpacklo_epi16(cb, two), kb),
                                    _mm256_madd_epi16(_mm256_unpackhi_epi16(cb, two), kb)));
}

// Converts 32 pixels per pass and hands the remainder, or a whole row shorter than 32, to the
// SSSE3 function. dst moves along with the loop, while the three planes are addressed through i.
void YccToRgbAvx2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* dst, int width, bool bgr) {
    // Built on the first call and shared by all later ones.
    static const ByteMasks k = MakeMasks(true);
    const __m256i bias = _mm256_set1_epi16(128);
    int i = 0;
    for (; i + 32 <= width; i += 32, dst += 96) {
        __m256i out[3][2];
        for (int h = 0; h < 2; ++h) {
            const __m256i yy = Widen(y + i + 16 * h);
            const __m256i b = _mm256_sub_epi16(Widen(cb + i + 16 * h), bias);
            const __m256i r = _mm256_sub_epi16(Widen(cr + i + 16 * h), bias);
            __m256i red, green, blue;
            Terms(b, r, red, green, blue);
            // The sums may leave 0..255 but fit 16 bits; Narrow clamps them.
            out[0][h] = _mm256_add_epi16(yy, red);
            out[1][h] = _mm256_add_epi16(yy, green);
            out[2][h] = _mm256_add_epi16(yy, blue);
        }
        __m256i ch[3] = {Narrow(out[0][0], out[0][1]), Narrow(out[1][0], out[1][1]),
                         Narrow(out[2][0], out[2][1])};
        // Exchanging the outer channels here lets one set of masks serve both byte orders.
        if (bgr) {
            const __m256i t = ch[0];
            ch[0] = ch[2];
            ch[2] = t;
        }
        // Each lane interleaves its 16 pixels into 48 bytes; the lanes' thirds are then put
        // in order.
        __m256i v[3];
        for (int o = 0; o < 3; ++o)
            v[o] = _mm256_or_si256(
                _mm256_or_si256(_mm256_shuffle_epi8(ch[0], k.m[o][0]), _mm256_shuffle_epi8(ch[1], k.m[o][1])),
                _mm256_shuffle_epi8(ch[2], k.m[o][2]));
        // The lower halves of v[0], v[1], v[2] hold bytes 0 to 47 and the upper halves bytes 48 to
        // 95. The three stores therefore take low 0 and low 1, low 2 and high 0, then high 1 and
        // high 2.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_permute2x128_si256(v[0], v[1], 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32),
                            _mm256_permute2x128_si256(v[2], v[0], 0x30));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 64),
                            _mm256_permute2x128_si256(v[1], v[2], 0x31));
    }
    if (i < width) YccToRgbSsse3(y + i, cb + i, cr + i, dst, width - i, bgr);
}

// Y, Cb and Cr of 16 pixels in 16-bit lanes, as the SSSE3 code computes them.
inline void YccOf(__m256i r, __m256i g, __m256i b, __m256i& y, __m256i& cb, __m256i& cr) {
    // 8421375 is 128 * 65536 + 32767: the chroma offset plus rounding just below a half. Pure blue
    // of 255 gives 8355840 + 8421375 = 16777215, which shifts down to 255; one more would give
    // 256.
    const __m256i two = _mm256_set1_epi16(2), offset = _mm256_set1_epi32(8421375),
                  zero = _mm256_setzero_si256();
    // Adds three multiply-adds and a constant in 32 bits, then drops 16 fraction bits. Low and
    // high unpacks are matched by the final pack, so the pixel order survives.
    auto sum = [](__m256i a0, __m256i a1, __m256i k0, __m256i b0, __m256i b1, __m256i k1, __m256i c0,
                  __m256i c1, __m256i k2, __m256i add) {
        __m256i lo = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(a0, a1), k0),
                                      _mm256_madd_epi16(_mm256_unpacklo_epi16(b0, b1), k1));
        __m256i hi = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(a0, a1), k0),
                                      _mm256_madd_epi16(_mm256_unpackhi_epi16(b0, b1), k1));
        lo =
            _mm256_add_epi32(_mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(c0, c1), k2)), add);
        hi =
            _mm256_add_epi32(_mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(c0, c1), k2)), add);
        return _mm256_packs_epi32(_mm256_srai_epi32(lo, 16), _mm256_srai_epi32(hi, 16));
    };
    // The green factor 38470 is too big for a signed 16-bit lane and is split into 5702 + 16384 +
    // 16384. The constant 2 in the last pair supplies the rounding half.
    y = sum(r, g, Pair(19595, 5702), b, g, Pair(7471, 16384), g, two, Pair(16384, 16384), zero);
    // Blue counts one half, 32768, which is split into 16384 twice for the same reason; red in cr
    // is treated alike.
    cb = sum(r, g, Pair(-11059, -21709), b, b, Pair(16384, 16384), zero, zero, Pair(0, 0), offset);
    cr = sum(r, r, Pair(16384, 16384), g, b, Pair(-27439, -5329), zero, zero, Pair(0, 0), offset);
}

// Takes 32 pixels per pass and passes the rest to the SSSE3 function. rgb states that red comes
// first in src.
void BgrToYccAvx2(const uint8_t* src, int width, bool rgb, uint8_t* y, uint8_t* cb, uint8_t* cr) {
    static const ByteMasks k = MakeMasks(false);
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 32 <= width; i += 32, src += 96) {
        // Lane 0 holds pixels 0-15, lane 1 pixels 16-31, each as three 16-byte thirds.
        const __m256i v[3] = {Halves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 48))),
                              Halves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 64))),
                              Halves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 80)))};
        __m256i ch[3];
        for (int c = 0; c < 3; ++c)
            ch[c] = _mm256_or_si256(
                _mm256_or_si256(_mm256_shuffle_epi8(v[0], k.m[0][c]), _mm256_shuffle_epi8(v[1], k.m[1][c])),
                _mm256_shuffle_epi8(v[2], k.m[2][c]));
        // The masks separate the channels by position; which one is red or blue is settled only
        // here.
        const __m256i bb = rgb ? ch[2] : ch[0], gg = ch[1], rr = rgb ? ch[0] : ch[2];
        __m256i out[3][2];
        for (int h = 0; h < 2; ++h) {
            // Widening by unpacking stays within a half and leaves the pixels out of order, but
            // the pack at the end undoes it, so no permutation is needed.
            const __m256i r16 = h ? _mm256_unpackhi_epi8(rr, zero) : _mm256_unpacklo_epi8(rr, zero);
            const __m256i g16 = h ? _mm256_unpackhi_epi8(gg, zero) : _mm256_unpacklo_epi8(gg, zero);
            const __m256i b16 = h ? _mm256_unpackhi_epi8(bb, zero) : _mm256_unpacklo_epi8(bb, zero);
            YccOf(r16, g16, b16, out[0][h], out[1][h], out[2][h]);
        }
        // Packing within lanes puts the halves back in pixel order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(y + i), _mm256_packus_epi16(out[0][0], out[0][1]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cb + i), _mm256_packus_epi16(out[1][0], out[1][1]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cr + i), _mm256_packus_epi16(out[2][0], out[2][1]));
    }
    if (i < width) BgrToYccSsse3(src, width - i, rgb, y + i, cb + i, cr + i);
}

// Divides each coefficient by its divisor without a division: the magnitude plus naturalHalf is
// multiplied by a reciprocal, corrected, and given its sign back. Working on magnitudes rounds
// positive and negative values alike.
void QuantizeAvx2(const int16_t coef[64], const ForwardQuantTable& t, int16_t out[64]) {
    const __m256i zero = _mm256_setzero_si256();
    for (int i = 0; i < 64; i += 16) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(coef + i));
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.naturalDivisor + i));
        // All ones for negative values and zero otherwise; XOR and subtraction with it negate just
        // the negative lanes, both here and when storing.
        const __m256i sign = _mm256_srai_epi16(c, 15);
        const __m256i a = _mm256_sub_epi16(_mm256_xor_si256(c, sign), sign);  // |c|, 32768 as unsigned
        const __m256i n =
            _mm256_add_epi16(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.naturalHalf + i)));
        __m256i v = _mm256_mulhi_epu16(
            n, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.naturalReciprocal + i)));
        // Checks the estimated quotient. For n = 42 and q = 10, an estimate of 3 leaves 12, which
        // is at least q, so the next step raises it to 4.
        const __m256i rem = _mm256_sub_epi16(n, _mm256_mullo_epi16(v, q));
        // The saturating difference is zero exactly where rem >= q. The comparison yields -1
        // there, and subtracting that adds one.
        v = _mm256_sub_epi16(v, _mm256_cmpeq_epi16(_mm256_subs_epu16(q, rem), zero));  // +1 where rem >= q
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_sub_epi16(_mm256_xor_si256(v, sign), sign));
    }
}

// Even and odd outputs (16-bit, 16 each, in order) to 32 bytes e0 o0 e1 o1 ...
inline void StorePairs(uint8_t* dst, __m256i even, __m256i odd) {
    // Unpacking and packing both work per half, so outputs 0 to 7 of each kind end up in the lower
    // half and 8 to 15 in the upper, already in order.
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(dst),
        _mm256_packus_epi16(_mm256_unpacklo_epi16(even, odd), _mm256_unpackhi_epi16(even, odd)));
}

// Doubles the width: each output is three parts of its own sample and one part of the nearer
// neighbour. The row needs a readable sample on either side, src[-1] and src[width]. For 60, 100,
// 140 the middle sample gives (300 + 60 + 1) >> 2 = 90 and (300 + 140 + 2) >> 2 = 110.
void UpsampleH2V1Avx2(const uint8_t* src, int width, uint8_t* dst) {
    // Even and odd outputs round with 1 and 2, so ties go down in one and up in the other instead
    // of drifting one way.
    const __m256i one = _mm256_set1_epi16(1), two = _mm256_set1_epi16(2);
    int i = 0;
    for (; i + 16 <= width; i += 16) {
        const __m256i c = Widen(src + i);
        const __m256i c3 = _mm256_add_epi16(c, _mm256_add_epi16(c, c));
        const __m256i even =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(c3, Widen(src + i - 1)), one), 2);
        const __m256i odd =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(c3, Widen(src + i + 1)), two), 2);
        StorePairs(dst + 2 * i, even, odd);
    }
    if (i < width) UpsampleH2V1Sse2(src + i, width - i, dst + 2 * i);
}

// Doubles the width while blending two rows, three parts nearer to one part farther. Both rows
// need a readable sample before the first and after the last one.
void UpsampleH2V2Avx2(const uint8_t* nearer, const uint8_t* farther, int width, uint8_t* dst) {
    const __m256i eight = _mm256_set1_epi16(8), seven = _mm256_set1_epi16(7);
    // Vertical blend, kept unscaled at up to 4 * 255 = 1020. The horizontal step brings it to at
    // most 4080, which fits 16 bits, so rounding happens just once, in the final shift by 4.
    auto t = [&](int at) {
        const __m256i n = Widen(nearer + at);
        return _mm256_add_epi16(_mm256_add_epi16(n, _mm256_add_epi16(n, n)), Widen(farther + at));
    };
    int i = 0;
    for (; i + 16 <= width; i += 16) {
        const __m256i c = t(i);
        const __m256i c3 = _mm256_add_epi16(c, _mm256_add_epi16(c, c));
        const __m256i even = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(c3, t(i - 1)), eight), 4);
        const __m256i odd = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(c3, t(i + 1)), seven), 4);
        StorePairs(dst + 2 * i, even, odd);
    }
    if (i < width) UpsampleH2V2Sse2(nearer + i, farther + i, width - i, dst + 2 * i);
}

// Blends two rows without changing the width, so no neighbours to the side are read. The caller's
// bias settles ties: 3 * 10 + 12 = 42 gives 10 with bias 1 and 11 with bias 2.
void UpsampleH1V2Avx2(const uint8_t* nearer, const uint8_t* farther, int width, uint8_t* dst, int bias) {
    const __m256i round = _mm256_set1_epi16(int16_t(bias));
    int i = 0;
    for (; i + 32 <= width; i += 32) {
        __m256i r[2];
        for (int h = 0; h < 2; ++h) {
            const __m256i n = Widen(nearer + i + 16 * h);
            r[h] = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(n, _mm256_add_epi16(n, n)),
                                                      _mm256_add_epi16(Widen(farther + i + 16 * h), round)),
                                     2);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), Narrow(r[0], r[1]));
    }
    if (i < width) UpsampleH1V2Sse2(nearer + i, farther + i, width - i, dst + i, bias);
}

// Averages squares of 2 x 2 samples; width counts outputs, so 2 * width samples are read from each
// row. For 10, 11 and 12, 14 the result is (47 + 2) >> 2 = 12.
void DownsampleH2V2Avx2(const uint8_t* top, const uint8_t* bottom, int width, uint8_t* dst) {
    const __m256i ones = _mm256_set1_epi8(1), two = _mm256_set1_epi16(2);
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        __m256i r[2];
        for (int h = 0; h < 2; ++h) {
            // Each 16-bit lane sums two neighbours of a row.
            const __m256i a = _mm256_maddubs_epi16(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + 2 * x + 32 * h)), ones);
            const __m256i b = _mm256_maddubs_epi16(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + 2 * x + 32 * h)), ones);
            // A pair sums to at most 510 and four samples to 1020, so the 16-bit lanes cannot
            // overflow.
            r[h] = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(a, b), two), 2);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), Narrow(r[0], r[1]));
    }
    if (x < width) DownsampleH2V2Sse2(top + 2 * x, bottom + 2 * x, width - x, dst + x);
}

}  // namespace

// Entry points of this instruction set. Rows whose width is no multiple of the vector size finish
// in SSE2 or SSSE3 functions, so those have to give the same integers too.
const Kernels kAvx2Kernels = {.isa = Isa::Avx2,
                              .inverseDct = InverseDctAvx2,
                              .inverseDct4x4 = InverseDct4x4Avx2,
                              .inverseDct2x2 = InverseDct2x2Avx2,
                              .forwardDct = ForwardDctAvx2,
                              .yccToRgb = YccToRgbAvx2,
                              .quantize = QuantizeAvx2,
                              .bgrToYcc = BgrToYccAvx2,
                              .upsampleH2V1 = UpsampleH2V1Avx2,
                              .upsampleH2V2 = UpsampleH2V2Avx2,
                              .upsampleH1V2 = UpsampleH1V2Avx2,
                              .downsampleH2V2 = DownsampleH2V2Avx2};

}  // namespace primitives::jpeg
#endif
