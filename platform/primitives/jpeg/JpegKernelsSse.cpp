// SSE2 and SSSE3 variants of the JPEG kernels and their tables; each kernel gives the same
// integers as its scalar reference in JpegKernelsScalar.cpp.
#include "platform/primitives/jpeg/JpegKernelsInternal.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstring>
#include <utility>

namespace primitives::jpeg {
namespace {

// Processes JPEG blocks and pixel rows in 128-bit registers, 8 or 16 samples a step. The row
// kernels hand the leftover pixels to their scalar counterparts, so a row may mix both and any
// difference in rounding would show as a seam. The transforms load and store here and leave the
// matrix arithmetic to shared routines working in place on eight row registers. Colour conversion
// splits its 16.16 factors into pairs of signed 16-bit multipliers and moves channels with
// byte-shuffle masks built on first use. The two tables at the end combine these kernels, with
// scalar ones where SSE2 has no byte shuffle.
inline __m128i Pair(int16_t lo, int16_t hi) {
    return _mm_set1_epi32(int32_t((uint32_t(uint16_t(hi)) << 16) | uint16_t(lo)));
}

// Stateless names for the 128-bit integer operations, given by lane width and not by register
// width. It stands ahead of the DctCore.inl include, which is compiled inside the same namespace.
struct Ops {
    using V = __m128i;
    static V Zero() { return _mm_setzero_si128(); }
    static V Splat32(int32_t v) { return _mm_set1_epi32(v); }
    static V Splat16(int16_t v) { return _mm_set1_epi16(v); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V Add32(V a, V b) { return _mm_add_epi32(a, b); }
    static V Sub32(V a, V b) { return _mm_sub_epi32(a, b); }
    // Multiplies signed 16-bit lanes and adds neighbouring products into 32-bit lanes, so one call
    // does two terms of a matrix row.
    static V Madd(V a, V b) { return _mm_madd_epi16(a, b); }
    template <int N>
    static V Srai32(V a) {
        // The count is a template argument because the intrinsic is meant for a compile-time
        // shift; the shift keeps the sign, as >> does in the scalar code.
        return _mm_srai_epi32(a, N);
    }
    // Saturates to 16 bits exactly as Saturate16 does in the scalar kernels.
    static V Packs32(V a, V b) { return _mm_packs_epi32(a, b); }
    static V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    static V UnpackLo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
    static V UnpackHi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
    static V UnpackLo64(V a, V b) { return _mm_unpacklo_epi64(a, b); }
    static V UnpackHi64(V a, V b) { return _mm_unpackhi_epi64(a, b); }
};

}  // namespace
}  // namespace primitives::jpeg

namespace primitives::jpeg {
#include "platform/primitives/jpeg/DctCore.inl"
}  // namespace primitives::jpeg

namespace primitives::jpeg {
namespace {

// Dequantised rows of one block: the 16-bit saturated products.
inline void LoadDequantised(const int16_t* coef, const uint16_t* quant, __m128i f[8]) {
    for (int v = 0; v < 8; ++v) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coef + 8 * v));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quant + 8 * v));
        // The low and high halves of each signed product are interleaved into 32-bit lanes so that
        // the pack can saturate the true value. 1000 x 40 = 40000 becomes 32767, where the low
        // half alone would read as -25536.
        const __m128i lo = _mm_mullo_epi16(c, q), hi = _mm_mulhi_epi16(c, q);
        f[v] = _mm_packs_epi32(_mm_unpacklo_epi16(lo, hi), _mm_unpackhi_epi16(lo, hi));
    }
}

template <int Size>
void InverseDctSse2Sized(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                         int blocks) {
    const InverseConstants& c = Inverse();
    for (int k = 0; k < blocks; ++k, coef += 64, dst += Size) {
        __m128i f[8];
        LoadDequantised(coef, quant, f);
        // Replaces the coefficient rows in f with sample rows: afterwards the first Size lanes of
        // f[y] hold output row y. The +128 level shift must already be included, since none is
        // added below.
        InverseSamples<Size>(c, f);
        uint8_t* out = dst;
        for (int y = 0; y < Size; ++y, out += stride) {
            // The unsigned pack clamps to 0..255 like Clamp255. Both operands are the same
            // register because only the low bytes are stored.
            const __m128i row = _mm_packus_epi16(f[y], f[y]);
            // Each branch writes exactly Size bytes a row, so the next block and whatever lies
            // past the last one stay untouched. The memcpy calls allow a destination of any
            // alignment.
            if constexpr (Size == 8) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out), row);
            } else if constexpr (Size == 4) {
                const int32_t word = _mm_cvtsi128_si32(row);
                std::memcpy(out, &word, 4);
            } else {
                const int16_t word = int16_t(_mm_cvtsi128_si32(row));
                std::memcpy(out, &word, 2);
            }
        }
    }
}

}  // namespace

// The three entry points fix the size at compile time, which gives them the plain signature the
// kernel table needs and removes the store branches from the loop.
void InverseDctSse2(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                    int blocks) {
    InverseDctSse2Sized<8>(coef, quant, dst, stride, blocks);
}
void InverseDct4x4Sse2(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                       int blocks) {
    InverseDctSse2Sized<4>(coef, quant, dst, stride, blocks);
}
void InverseDct2x2Sse2(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                       int blocks) {
    InverseDctSse2Sized<2>(coef, quant, dst, stride, blocks);
}

void ForwardDctSse2(const uint8_t* src, ptrdiff_t stride, int16_t* coef, int blocks) {
    const ForwardConstants& c = Forward();
    const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(128);
    for (int k = 0; k < blocks; ++k, src += 8, coef += 64) {
        __m128i f[8];
        // Each load takes exactly 8 bytes, so nothing is read past the block's right edge.
        // Widening before the subtraction gives signed samples from -128 to 127.
        for (int y = 0; y < 8; ++y)
            f[y] = _mm_sub_epi16(
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + y * stride)), zero),
                bias);
        // Works in place: f goes in as rows of samples and comes out as rows of coefficients, row
        // v being stored at coef + 8 * v.
        ForwardCoefficients(c, f);
        for (int v = 0; v < 8; ++v) _mm_storeu_si128(reinterpret_cast<__m128i*>(coef + 8 * v), f[v]);
    }
}

void QuantizeSse2(const int16_t coef[64], const ForwardQuantTable& t, int16_t out[64]) {
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 64; i += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coef + i));
        // The three table arrays are read with aligned loads and so must start on 16-byte
        // boundaries, whereas coef and out may have any alignment.
        const __m128i q = _mm_load_si128(reinterpret_cast<const __m128i*>(t.naturalDivisor + i));
        // All ones for negative lanes and zero otherwise. XOR with it followed by subtracting it
        // negates just the negative lanes, here to get the magnitude and at the end to give the
        // quotient its sign back.
        const __m128i sign = _mm_srai_epi16(c, 15);
        const __m128i a = _mm_sub_epi16(_mm_xor_si128(c, sign), sign);  // |c|, 32768 as unsigned
        // The sum is an unsigned 16-bit value, so |c| plus the half must not exceed 65535. With
        // |c| at most 32768, a half of up to 32767 fits.
        const __m128i n =
            _mm_add_epi16(a, _mm_load_si128(reinterpret_cast<const __m128i*>(t.naturalHalf + i)));
        // The high half of the unsigned product is the scalar code's multiplication followed by >>
        // 16.
        __m128i v =
            _mm_mulhi_epu16(n, _mm_load_si128(reinterpret_cast<const __m128i*>(t.naturalReciprocal + i)));
        const __m128i rem = _mm_sub_epi16(n, _mm_mullo_epi16(v, q));
        // SSE2 has no unsigned 16-bit compare, so a saturating q - rem that reaches zero serves as
        // the test. The compare yields -1, and subtracting it adds one: q = 10, n = 100, estimate
        // 9 leaves rem = 10 and gives 10.
        v = _mm_sub_epi16(v, _mm_cmpeq_epi16(_mm_subs_epu16(q, rem), zero));  // +1 where rem >= q
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi16(_mm_xor_si128(v, sign), sign));
    }
}

namespace {
inline __m128i Load8(const uint8_t* p) {
    // Reads exactly 8 bytes and zero-extends them to 16-bit lanes, which leaves room for the
    // weighted sums of the resampling filters.
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}
inline void StorePairs(uint8_t* dst, __m128i even, __m128i odd) {
    // Lane i of even and odd lands at bytes 2i and 2i + 1, so 8 input samples fill 16 output bytes
    // in order.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                     _mm_packus_epi16(_mm_unpacklo_epi16(even, odd), _mm_unpackhi_epi16(even, odd)));
}
}  // namespace

void UpsampleH2V1Sse2(const uint8_t* src, int width, uint8_t* dst) {
    const __m128i one = _mm_set1_epi16(1), two = _mm_set1_epi16(2);
    int i = 0;
    for (; i + 8 <= width; i += 8) {
        const __m128i c = Load8(src + i);
        const __m128i c3 = _mm_add_epi16(c, _mm_add_epi16(c, c));
        // The neighbours come from loads shifted by one sample. The first step reads src[-1] and
        // the last can reach src[width], the same reach as the scalar loop, so the row needs the
        // same padding.
        const __m128i even = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(c3, Load8(src + i - 1)), one), 2);
        const __m128i odd = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(c3, Load8(src + i + 1)), two), 2);
        StorePairs(dst + 2 * i, even, odd);
    }
    // The scalar call starts inside the row, so its src[-1] is the real left neighbour. With width
    // 21, two steps cover 16 samples and the last 5 are written from dst + 32.
    if (i < width) UpsampleH2V1Scalar(src + i, width - i, dst + 2 * i);
}

void UpsampleH2V2Sse2(const uint8_t* nearer, const uint8_t* farther, int width, uint8_t* dst) {
    const __m128i eight = _mm_set1_epi16(8), seven = _mm_set1_epi16(7);
    // Three parts nearer row to one part farther, at most 1020 a lane. Three times that plus a
    // neighbouring sum and 8 is at most 4088, well within 16 bits.
    auto t = [&](int at) {
        const __m128i n = Load8(nearer + at);
        return _mm_add_epi16(_mm_add_epi16(n, _mm_add_epi16(n, n)), Load8(farther + at));
    };
    int i = 0;
    for (; i + 8 <= width; i += 8) {
        const __m128i c = t(i);
        const __m128i c3 = _mm_add_epi16(c, _mm_add_epi16(c, c));
        const __m128i even = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(c3, t(i - 1)), eight), 4);
        const __m128i odd = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(c3, t(i + 1)), seven), 4);
        StorePairs(dst + 2 * i, even, odd);
    }
    if (i < width) UpsampleH2V2Scalar(nearer + i, farther + i, width - i, dst + 2 * i);
}

void UpsampleH1V2Sse2(const uint8_t* nearer, const uint8_t* farther, int width, uint8_t* dst, int bias) {
    const __m128i round = _mm_set1_epi16(int16_t(bias));
    int i = 0;
    for (; i + 8 <= width; i += 8) {
        const __m128i n = Load8(nearer + i);
        // The caller's bias is added before the shift in each lane, as in the scalar loop. No
        // horizontal neighbours are read, so this kernel needs no padding.
        const __m128i v =
            _mm_add_epi16(_mm_add_epi16(n, _mm_add_epi16(n, n)), _mm_add_epi16(Load8(farther + i), round));
        const __m128i r = _mm_srli_epi16(v, 2);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(r, r));
    }
    if (i < width) UpsampleH1V2Scalar(nearer + i, farther + i, width - i, dst + i, bias);
}

void DownsampleH2V2Sse2(const uint8_t* a, const uint8_t* c, int width, uint8_t* dst) {
    const __m128i mask = _mm_set1_epi16(0xFF), two = _mm_set1_epi16(2);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 2 * x));
        const __m128i bottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 2 * x));
        // The mask picks the even bytes of a lane and the shift the odd ones, so each 16-bit lane
        // adds one horizontal pair per row. Four samples and the rounding term come to at most
        // 1022.
        const __m128i sum =
            _mm_add_epi16(_mm_add_epi16(_mm_and_si128(top, mask), _mm_srli_epi16(top, 8)),
                          _mm_add_epi16(_mm_and_si128(bottom, mask), _mm_srli_epi16(bottom, 8)));
        const __m128i v = _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(v, v));
    }
    if (x < width) DownsampleH2V2Scalar(a + 2 * x, c + 2 * x, width - x, dst + x);
}

namespace {

struct InterleaveMasks {
    __m128i m[3][3];  // [output vector][channel]
};

// Shuffle masks that weave three 16-byte channels into 48 bytes of pixels. They are built on the
// first call and only read afterwards.
const InterleaveMasks& Masks() {
    static const InterleaveMasks masks = [] {
        InterleaveMasks k;
        for (int o = 0; o < 3; ++o)
            for (int ch = 0; ch < 3; ++ch) {
                alignas(16) uint8_t b[16];
                for (int j = 0; j < 16; ++j) {
                    const int index = o * 16 + j;
                    // Output byte 16, the first of the second vector, is channel 16 % 3 = 1 of
                    // pixel 16 / 3 = 5. An index of 0x80 makes the shuffle write zero, so the
                    // three partial results can be ORed together.
                    b[j] = index % 3 == ch ? uint8_t(index / 3) : 0x80;
                }
                k.m[o][ch] = _mm_load_si128(reinterpret_cast<const __m128i*>(b));
            }
        return k;
    }();
    return masks;
}

// The three colour terms of 8 pixels in 16-bit lanes, as YccRed/YccGreen/YccBlue.
__attribute__((target("ssse3"))) inline void Terms(__m128i cb, __m128i cr, __m128i& red, __m128i& green,
                                                   __m128i& blue) {
    const __m128i two = _mm_set1_epi16(2), half = _mm_set1_epi32(32768);
    // 1.402 in 16.16 is 91881, too large for a signed 16-bit factor, so only the fraction 26345 is
    // multiplied and the whole part is added later. The second slot multiplies 2 by 16384, which
    // puts the rounding term 32768 into the same instruction.
    const __m128i kr = Pair(26345, 16384), kg = Pair(-22554, 18734), kb = Pair(-14942, 16384);
    auto shifted = [](__m128i lo, __m128i hi) {
        return _mm_packs_epi32(_mm_srai_epi32(lo, 16), _mm_srai_epi32(hi, 16));
    };
    red = _mm_add_epi16(cr, shifted(_mm_madd_epi16(_mm_unpacklo_epi16(cr, two), kr),
                                    _mm_madd_epi16(_mm_unpackhi_epi16(cr, two), kr)));
    // Both multiplier slots are taken by cb and cr here, so the rounding term needs its own
    // addition. Subtracting cr supplies the whole part of its factor.
    green = _mm_sub_epi16(shifted(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(cb, cr), kg), half),
                                  _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(cb, cr), kg), half)),
                          cr);
    // With cb = -100: (1494200 + 32768) >> 16 = 23, and -200 + 23 gives -177.
    blue = _mm_add_epi16(_mm_add_epi16(cb, cb), shifted(_mm_madd_epi16(_mm_unpacklo_epi16(cb, two), kb),
                                                        _mm_madd_epi16(_mm_unpackhi_epi16(cb, two), kb)));
}

}  // namespace

// The target attribute enables SSSE3 for this function alone, so it may run only on a processor
// that has it.
__attribute__((target("ssse3"))) void YccToRgbSsse3(const uint8_t* y, const uint8_t* cb, const uint8_t* cr,
                                                    uint8_t* dst, int width, bool bgr) {
    const InterleaveMasks& k = Masks();
    const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(128);
    int i = 0;
    for (; i + 16 <= width; i += 16, dst += 48) {
        const __m128i yv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i));
        const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + i));
        const __m128i rv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + i));
        __m128i out[3][2];
        // Widening doubles the size, so the 16 pixels are handled as a low and a high half; the
        // packs below join them again in the same order.
        for (int h = 0; h < 2; ++h) {
            const __m128i yy = h ? _mm_unpackhi_epi8(yv, zero) : _mm_unpacklo_epi8(yv, zero);
            const __m128i b =
                _mm_sub_epi16(h ? _mm_unpackhi_epi8(bv, zero) : _mm_unpacklo_epi8(bv, zero), bias);
            const __m128i r =
                _mm_sub_epi16(h ? _mm_unpackhi_epi8(rv, zero) : _mm_unpacklo_epi8(rv, zero), bias);
            __m128i red, green, blue;
            Terms(b, r, red, green, blue);
            out[0][h] = _mm_add_epi16(yy, red);
            out[1][h] = _mm_add_epi16(yy, green);
            out[2][h] = _mm_add_epi16(yy, blue);
        }
        __m128i ch[3] = {_mm_packus_epi16(out[0][0], out[0][1]), _mm_packus_epi16(out[1][0], out[1][1]),
                         _mm_packus_epi16(out[2][0], out[2][1])};
        // Mask channel 0 is the first byte of a pixel, so exchanging red and blue here gives BGR
        // order with the same masks.
        if (bgr) std::swap(ch[0], ch[2]);
        for (int o = 0; o < 3; ++o) {
            const __m128i v = _mm_or_si128(
                _mm_or_si128(_mm_shuffle_epi8(ch[0], k.m[o][0]), _mm_shuffle_epi8(ch[1], k.m[o][1])),
                _mm_shuffle_epi8(ch[2], k.m[o][2]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16 * o), v);
        }
    }
    // dst has already moved on by 48 bytes a step and is passed as it is, while the input planes
    // are still offset by i.
    if (i < width) YccToRgbScalar(y + i, cb + i, cr + i, dst, width - i, bgr);
}

namespace {

struct DeinterleaveMasks {
    __m128i m[3][3];  // [input vector][channel]
};

// The reverse of Masks: gathers one channel of 16 pixels from three input vectors, again built
// once on first use.
const DeinterleaveMasks& Deinterleave() {
    static const DeinterleaveMasks masks = [] {
        DeinterleaveMasks k;
        for (int v = 0; v < 3; ++v)
            for (int ch = 0; ch < 3; ++ch) {
                alignas(16) uint8_t b[16];
                for (int j = 0; j < 16; ++j) {
                    const int index = 3 * j + ch;
                    // Channel 0 of pixel 7 is input byte 21, so it is taken from byte 5 of vector
                    // 1; the masks for the other two vectors put zero in that place.
                    b[j] = index / 16 == v ? uint8_t(index % 16) : 0x80;
                }
                k.m[v][ch] = _mm_load_si128(reinterpret_cast<const __m128i*>(b));
            }
        return k;
    }();
    return masks;
}

// Y, Cb and Cr of 8 pixels (16-bit lanes in, bytes packed into the low half out), with
// the 16.16 coefficients split into 16-bit multipliers.
__attribute__((target("ssse3"))) inline void YccOf(__m128i r, __m128i g, __m128i b, __m128i& y, __m128i& cb,
                                                   __m128i& cr) {
    const __m128i two = _mm_set1_epi16(2), offset = _mm_set1_epi32(8421375);
    // Adds three interleaved pairs of inputs, each weighted by its own pair of multipliers, then
    // the constant, in 32-bit lanes. Low and high halves are packed back in pixel order.
    auto sum = [](__m128i a0, __m128i a1, __m128i k0, __m128i b0, __m128i b1, __m128i k1, __m128i c0,
                  __m128i c1, __m128i k2, __m128i add) {
        __m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a0, a1), k0),
                                   _mm_madd_epi16(_mm_unpacklo_epi16(b0, b1), k1));
        __m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a0, a1), k0),
                                   _mm_madd_epi16(_mm_unpackhi_epi16(b0, b1), k1));
        lo = _mm_add_epi32(_mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(c0, c1), k2)), add);
        hi = _mm_add_epi32(_mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(c0, c1), k2)), add);
        return _mm_packs_epi32(_mm_srai_epi32(lo, 16), _mm_srai_epi32(hi, 16));
    };
    const __m128i zero = _mm_setzero_si128();
    // Green's weight 38470 does not fit a signed 16-bit multiplier and is split into 5702 + 16384
    // + 16384. The last slot forms the rounding term as 2 x 16384, so no constant is added.
    y = sum(r, g, Pair(19595, 5702), b, g, Pair(7471, 16384), g, two, Pair(16384, 16384), zero);
    // The weight 32768 is one too large for a signed multiplier, so blue here and red in the next
    // line go in twice with 16384. The unused third pair is zero.
    cb = sum(r, g, Pair(-11059, -21709), b, b, Pair(16384, 16384), zero, zero, Pair(0, 0), offset);
    cr = sum(r, r, Pair(16384, 16384), g, b, Pair(-27439, -5329), zero, zero, Pair(0, 0), offset);
}

}  // namespace

__attribute__((target("ssse3"))) void BgrToYccSsse3(const uint8_t* src, int width, bool rgb, uint8_t* y,
                                                    uint8_t* cb, uint8_t* cr) {
    const DeinterleaveMasks& k = Deinterleave();
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= width; i += 16, src += 48) {
        const __m128i v[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32))};
        __m128i ch[3];
        for (int c = 0; c < 3; ++c)
            ch[c] = _mm_or_si128(
                _mm_or_si128(_mm_shuffle_epi8(v[0], k.m[0][c]), _mm_shuffle_epi8(v[1], k.m[1][c])),
                _mm_shuffle_epi8(v[2], k.m[2][c]));
        // The masks number channels by byte position, so the pixel order only decides which end is
        // red; green is always in the middle.
        const __m128i bb = rgb ? ch[2] : ch[0], gg = ch[1], rr = rgb ? ch[0] : ch[2];
        __m128i out[3][2];
        for (int h = 0; h < 2; ++h) {
            const __m128i r16 = h ? _mm_unpackhi_epi8(rr, zero) : _mm_unpacklo_epi8(rr, zero);
            const __m128i g16 = h ? _mm_unpackhi_epi8(gg, zero) : _mm_unpacklo_epi8(gg, zero);
            const __m128i b16 = h ? _mm_unpackhi_epi8(bb, zero) : _mm_unpacklo_epi8(bb, zero);
            YccOf(r16, g16, b16, out[0][h], out[1][h], out[2][h]);
        }
        // The values already lie in 0..255, as the weights and offset ensure, so the pack only
        // narrows them to bytes.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y + i), _mm_packus_epi16(out[0][0], out[0][1]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + i), _mm_packus_epi16(out[1][0], out[1][1]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + i), _mm_packus_epi16(out[2][0], out[2][1]));
    }
    if (i < width) BgrToYccScalar(src, width - i, rgb, y + i, cb + i, cr + i);
}

// The colour conversions stay scalar in this table because the vector ones rely on the byte
// shuffle that came with SSSE3.
const Kernels kSse2Kernels = {.isa = Isa::Sse2,
                              .inverseDct = InverseDctSse2,
                              .inverseDct4x4 = InverseDct4x4Sse2,
                              .inverseDct2x2 = InverseDct2x2Sse2,
                              .forwardDct = ForwardDctSse2,
                              .yccToRgb = YccToRgbScalar,
                              .quantize = QuantizeSse2,
                              .bgrToYcc = BgrToYccScalar,
                              .upsampleH2V1 = UpsampleH2V1Sse2,
                              .upsampleH2V2 = UpsampleH2V2Sse2,
                              .upsampleH1V2 = UpsampleH1V2Sse2,
                              .downsampleH2V2 = DownsampleH2V2Sse2};

// Differs from the SSE2 table only in the two colour conversions; the transforms, quantiser and
// resamplers are the same functions.
const Kernels kSsse3Kernels = {.isa = Isa::Ssse3,
                               .inverseDct = InverseDctSse2,
                               .inverseDct4x4 = InverseDct4x4Sse2,
                               .inverseDct2x2 = InverseDct2x2Sse2,
                               .forwardDct = ForwardDctSse2,
                               .yccToRgb = YccToRgbSsse3,
                               .quantize = QuantizeSse2,
                               .bgrToYcc = BgrToYccSsse3,
                               .upsampleH2V1 = UpsampleH2V1Sse2,
                               .upsampleH2V2 = UpsampleH2V2Sse2,
                               .upsampleH1V2 = UpsampleH1V2Sse2,
                               .downsampleH2V2 = DownsampleH2V2Sse2};

}  // namespace primitives::jpeg
#endif
