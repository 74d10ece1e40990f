/*
 * Implements sample addition, averaging, conversion to float and a dot product with SSE2. The
 * 16-bit operations take eight samples per pass and finish the rest one by one with the same
 * arithmetic, so a sample's result does not depend on whether it falls in a block or in the tail.
 * Loads and stores are unaligned, so buffers may start at any sample.
 */
#include <emmintrin.h>

#include "platform/primitives/signal/SignalKernels.h"

namespace primitives::sse2 {

void AddSat16s_I(const std::int16_t* src, std::int16_t* srcDst, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(srcDst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(srcDst + i), _mm_adds_epi16(a, b));
    }
    // The sum of two 16-bit values fits in an int, so clamping it afterwards gives what
    // _mm_adds_epi16 gives.
    for (; i < count; ++i) {
        int v = int(srcDst[i]) + src[i];
        srcDst[i] = static_cast<std::int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
    }
}

void AddHalf16s(const std::int16_t* a, const std::int16_t* b, std::int16_t* dst, std::size_t count) {
    // floor((a + b) / 2) without overflow, then +1 when the sum is odd and the floor odd
    // (ties to even).
    const __m128i one = _mm_set1_epi16(1);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // Halving first drops both low bits; the last term restores the carry when both were set.
        // For 3 and 1 that is 1 + 0 + 1 = 2.
        __m128i f = _mm_add_epi16(_mm_add_epi16(_mm_srai_epi16(x, 1), _mm_srai_epi16(y, 1)),
                                  _mm_and_si128(_mm_and_si128(x, y), one));
        __m128i odd = _mm_and_si128(_mm_xor_si128(x, y), one);
        // For 3 and 0, f is 1 and odd is 1, so r is 2; for -3 and 0, f is -2, already even, and
        // stays.
        __m128i r = _mm_add_epi16(f, _mm_and_si128(odd, _mm_and_si128(f, one)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), r);
    }
    for (; i < count; ++i) {
        int s = int(a[i]) + b[i];
        int f = s >> 1;
        dst[i] = static_cast<std::int16_t>(f + ((s & 1) & (f & 1)));
    }
}

void Convert16s32f(const std::int16_t* src, float* dst, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Unpacking v with itself puts each sample in the upper half of a 32-bit lane; the
        // arithmetic shift brings it down with its sign.
        __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
        __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
        _mm_storeu_ps(dst + i, _mm_cvtepi32_ps(lo));
        _mm_storeu_ps(dst + i + 4, _mm_cvtepi32_ps(hi));
    }
    for (; i < count; ++i) dst[i] = src[i];
}

float Dot32f(const float* a, const float* b, std::size_t count) {
    __m128 s0 = _mm_setzero_ps(), s1 = _mm_setzero_ps(), s2 = _mm_setzero_ps(), s3 = _mm_setzero_ps();
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        s0 = _mm_add_ps(s0, _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
        s1 = _mm_add_ps(s1, _mm_mul_ps(_mm_loadu_ps(a + i + 4), _mm_loadu_ps(b + i + 4)));
        s2 = _mm_add_ps(s2, _mm_mul_ps(_mm_loadu_ps(a + i + 8), _mm_loadu_ps(b + i + 8)));
        s3 = _mm_add_ps(s3, _mm_mul_ps(_mm_loadu_ps(a + i + 12), _mm_loadu_ps(b + i + 12)));
    }
    __m128 s = _mm_add_ps(_mm_add_ps(s0, s1), _mm_add_ps(s2, s3));
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, s);
    float total = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    // Idle when count is a multiple of 16.
    for (; i < count; ++i) total += a[i] * b[i];
    return total;
}

}  // namespace primitives::sse2
