/*
 * Computes the dot products of a float FIR filter with AVX2 and fused multiply-add, 16 taps per
 * loop pass. FirRow and FirRow2 apply one row of coefficients at evenly spaced positions of one or
 * two signals, hand the positions to Dot4 in groups of four dot products, and leave the remainder
 * to Dot32f or Dot2x32f. Either route keeps the same pair of running sums and ends in Sum, so the
 * result has the same bits. Nothing is kept between calls.
 */
#include <immintrin.h>

#include "platform/primitives/signal/SignalKernels.h"

namespace primitives::avx2 {

namespace {
// Folds eight lanes to four, two and one: ((t0+t4) + (t2+t6)) + ((t1+t5) + (t3+t7)). Float
// addition is not associative, so the dot products agree exactly only while they share this order.
inline float Sum(__m256 t) {
    __m128 h = _mm_add_ps(_mm256_castps256_ps128(t), _mm256_extractf128_ps(t, 1));
    h = _mm_add_ps(h, _mm_movehl_ps(h, h));
    h = _mm_add_ss(h, _mm_shuffle_ps(h, h, 1));
    return _mm_cvtss_f32(h);
}
}  // namespace

// Every dot product sums its taps in the same order, whichever kernel computes it: two
// running sums (taps 0-7, 16-23, ... and 8-15, 24-31, ...) added at the end. So an output
// does not depend on whether it was computed alone, in a pair or with another channel.
float Dot32f(const float* a, const float* b, std::size_t count) {
    __m256 s = _mm256_setzero_ps(), t = s;
    // No tail loop follows, so count must be a multiple of 16: a count of 20 would start a second
    // pass and read up to index 31.
    for (std::size_t i = 0; i < count; i += 16) {
        s = _mm256_fmadd_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i), s);
        t = _mm256_fmadd_ps(_mm256_loadu_ps(a + i + 8), _mm256_loadu_ps(b + i + 8), t);
    }
    return Sum(_mm256_add_ps(s, t));
}

void Dot2x32f(const float* c, const float* a, const float* b, std::size_t count, float* out) {
    __m256 sa = _mm256_setzero_ps(), ta = sa, sb = sa, tb = sa;
    for (std::size_t i = 0; i < count; i += 16) {
        // Each channel keeps its own two sums and shares only the coefficient loads, so out[0]
        // equals Dot32f(c, a, count) bit for bit.
        const __m256 c0 = _mm256_loadu_ps(c + i), c1 = _mm256_loadu_ps(c + i + 8);
        sa = _mm256_fmadd_ps(c0, _mm256_loadu_ps(a + i), sa);
        sb = _mm256_fmadd_ps(c0, _mm256_loadu_ps(b + i), sb);
        ta = _mm256_fmadd_ps(c1, _mm256_loadu_ps(a + i + 8), ta);
        tb = _mm256_fmadd_ps(c1, _mm256_loadu_ps(b + i + 8), tb);
    }
    out[0] = Sum(_mm256_add_ps(sa, ta));
    out[1] = Sum(_mm256_add_ps(sb, tb));
}

// Four dot products per pass share each coefficient load.
static inline void Dot4(const float* c, std::size_t taps, const float* a0, const float* b0, const float* a1,
                        const float* b1, float* out) {
    __m256 sa0 = _mm256_setzero_ps(), sb0 = sa0, sa1 = sa0, sb1 = sa0, ta0 = sa0, tb0 = sa0, ta1 = sa0,
           tb1 = sa0;
    for (std::size_t i = 0; i < taps; i += 16) {
        const __m256 c0 = _mm256_loadu_ps(c + i), c1 = _mm256_loadu_ps(c + i + 8);
        sa0 = _mm256_fmadd_ps(c0, _mm256_loadu_ps(a0 + i), sa0);
        sb0 = _mm256_fmadd_ps(c0, _mm256_loadu_ps(b0 + i), sb0);
        sa1 = _mm256_fmadd_ps(c0, _mm256_loadu_ps(a1 + i), sa1);
        sb1 = _mm256_fmadd_ps(c0, _mm256_loadu_ps(b1 + i), sb1);
        ta0 = _mm256_fmadd_ps(c1, _mm256_loadu_ps(a0 + i + 8), ta0);
        tb0 = _mm256_fmadd_ps(c1, _mm256_loadu_ps(b0 + i + 8), tb0);
        ta1 = _mm256_fmadd_ps(c1, _mm256_loadu_ps(a1 + i + 8), ta1);
        tb1 = _mm256_fmadd_ps(c1, _mm256_loadu_ps(b1 + i + 8), tb1);
    }
    out[0] = Sum(_mm256_add_ps(sa0, ta0));
    out[1] = Sum(_mm256_add_ps(sb0, tb0));
    out[2] = Sum(_mm256_add_ps(sa1, ta1));
    out[3] = Sum(_mm256_add_ps(sb1, tb1));
}

void FirRow(const float* c, std::size_t taps, const float* a, std::size_t stride, std::size_t count,
            float* out) {
    std::size_t r = 0;
    // With count 5, one pass fills out[0] to out[3] and the loop below computes out[4].
    for (; r + 4 <= count; r += 4) {
        float v[4];
        Dot4(c, taps, a + r * stride, a + (r + 1) * stride, a + (r + 2) * stride, a + (r + 3) * stride, v);
        out[r] = v[0], out[r + 1] = v[1], out[r + 2] = v[2], out[r + 3] = v[3];
    }
    for (; r < count; ++r) out[r] = Dot32f(c, a + r * stride, taps);
}

void FirRow2(const float* c, std::size_t taps, const float* a, const float* b, std::size_t stride,
             std::size_t count, float* outA, float* outB) {
    std::size_t r = 0;
    for (; r + 2 <= count; r += 2) {
        float v[4];
        // The channels alternate in the arguments, so v holds A and B at position r, then A and B
        // at r + 1.
        Dot4(c, taps, a + r * stride, b + r * stride, a + (r + 1) * stride, b + (r + 1) * stride, v);
        outA[r] = v[0], outB[r] = v[1], outA[r + 1] = v[2], outB[r + 1] = v[3];
    }
    // Runs at most once, when count is odd.
    for (; r < count; ++r) {
        float v[2];
        Dot2x32f(c, a + r * stride, b + r * stride, taps, v);
        outA[r] = v[0];
        outB[r] = v[1];
    }
}

}  // namespace primitives::avx2
