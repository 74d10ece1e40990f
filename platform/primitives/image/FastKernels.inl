// The vectorised primitives, compiled once per instruction set (VARIANT names the
// namespace). Loops are written so that the compiler vectorises them; the horizontal
// resampling of packed pixels uses SSE2 multiply-adds directly.
#include <algorithm>
#include <cstring>
#include <vector>

#include <immintrin.h>

#include "platform/primitives/image/ImagePrimitives.h"
#include "platform/primitives/image/ResizeTaps.h"
#include "platform/primitives/image/Rounding.h"

namespace primitives::image::VARIANT {

using detail::FromAccumulator;

namespace {

inline std::uint32_t Load32(const void* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Weighted sum of `taps` rows, column by column: the rows are taken in pairs, their bytes
// interleaved into 16-bit lanes and multiplied-added with the pair's weights.
void VerticalPass(const Byte* const* rows, const std::int16_t* w, int taps, Byte* out, int n) {
    const int pairs = (taps + 1) / 2;
    auto rowOf = [&](int k) { return k < taps ? rows[k] : rows[taps - 1]; };
    auto weightOf = [&](int k) { return k < taps ? w[k] : std::int16_t(0); };
    int j = 0;
#if defined(__AVX2__)
    {
        const __m256i round = _mm256_set1_epi32(1 << (detail::kWeightBits - 1));
        for (; j + 16 <= n; j += 16) {
            __m256i lo = _mm256_setzero_si256(), hi = _mm256_setzero_si256();
            for (int p = 0; p < pairs; ++p) {
                const __m256i a =
                    _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rowOf(2 * p) + j)));
                const __m256i b = _mm256_cvtepu8_epi16(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowOf(2 * p + 1) + j)));
                const __m256i weights =
                    _mm256_set1_epi32(int(std::uint16_t(weightOf(2 * p))) |
                                      int(std::uint32_t(std::uint16_t(weightOf(2 * p + 1))) << 16));
                lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), weights));
                hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), weights));
            }
            lo = _mm256_srai_epi32(_mm256_add_epi32(lo, round), detail::kWeightBits);
            hi = _mm256_srai_epi32(_mm256_add_epi32(hi, round), detail::kWeightBits);
            const __m256i words = _mm256_packs_epi32(lo, hi);  // elements 0..7 | 8..15
            const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm256_castsi256_si128(bytes));
        }
    }
#endif
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i round = _mm_set1_epi32(1 << (detail::kWeightBits - 1));
        for (; j + 8 <= n; j += 8) {
            __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
            for (int p = 0; p < pairs; ++p) {
                const __m128i a = _mm_unpacklo_epi8(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rowOf(2 * p) + j)), zero);
                const __m128i b = _mm_unpacklo_epi8(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rowOf(2 * p + 1) + j)), zero);
                const __m128i weights =
                    _mm_set1_epi32(int(std::uint16_t(weightOf(2 * p))) |
                                   int(std::uint32_t(std::uint16_t(weightOf(2 * p + 1))) << 16));
                lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), weights));
                hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), weights));
            }
            lo = _mm_srai_epi32(_mm_add_epi32(lo, round), detail::kWeightBits);
            hi = _mm_srai_epi32(_mm_add_epi32(hi, round), detail::kWeightBits);
            const __m128i words = _mm_packs_epi32(lo, hi);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(words, words));
        }
    }
    for (; j < n; ++j) {
        int acc = 0;
        for (int k = 0; k < taps; ++k) acc += w[k] * rows[k][j];
        out[j] = FromAccumulator(acc);
    }
}

// Packed pixels of 3 or 4 bytes; the row must be readable 4 bytes past its last pixel.
template <int Channels>
void HorizontalPassPacked(const Byte* row, const detail::Taps& xs, Byte* out, int width) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(1 << (detail::kWeightBits - 1));
    const int taps = xs.count;
    for (int x = 0; x < width; ++x) {
        const Byte* p = row + xs.first[std::size_t(x)] * Channels;
        const std::int16_t* w = &xs.weights[std::size_t(x) * std::size_t(taps)];
        __m128i acc = _mm_setzero_si128();
        int k = 0;
        for (; k + 1 < taps; k += 2) {
            const __m128i a = _mm_cvtsi32_si128(int(Load32(p + k * Channels)));
            const __m128i b = _mm_cvtsi32_si128(int(Load32(p + (k + 1) * Channels)));
            const __m128i ab = _mm_unpacklo_epi8(_mm_unpacklo_epi8(a, b), zero);
            acc = _mm_add_epi32(acc, _mm_madd_epi16(ab, _mm_set1_epi32(int(Load32(w + k)))));
        }
        if (k < taps) {
            const __m128i a = _mm_unpacklo_epi8(
                _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(Load32(p + k * Channels))), zero), zero);
            acc = _mm_add_epi32(acc, _mm_madd_epi16(a, _mm_set1_epi32(std::uint16_t(w[k]))));
        }
        acc = _mm_srai_epi32(_mm_add_epi32(acc, round), detail::kWeightBits);
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(acc, acc), zero);
        const std::uint32_t bytes = std::uint32_t(_mm_cvtsi128_si32(packed));
        std::memcpy(out + x * Channels, &bytes, Channels);
    }
}

void HorizontalPassGeneric(const Byte* row, const detail::Taps& xs, Byte* out, int width, int channels) {
    const int taps = xs.count;
    for (int x = 0; x < width; ++x) {
        const Byte* p = row + xs.first[std::size_t(x)] * channels;
        const std::int16_t* w = &xs.weights[std::size_t(x) * std::size_t(taps)];
        for (int c = 0; c < channels; ++c) {
            int acc = 0;
            for (int k = 0; k < taps; ++k) acc += w[k] * p[k * channels + c];
            out[x * channels + c] = FromAccumulator(acc);
        }
    }
}

// Byte-wise arithmetic with a per-channel constant; channels 4 keeps alpha.
template <class Op>
void ArithmeticC(const Byte* value, int channels, Byte* data, int step, Size roi, Op op) {
    const int n = roi.width * channels;
    std::vector<std::int16_t> constant(static_cast<std::size_t>(n));
    std::vector<Byte> keep(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int c = i % channels;
        keep[std::size_t(i)] = channels == 4 && c == 3 ? 0xFF : 0;
        constant[std::size_t(i)] = keep[std::size_t(i)] ? 0 : value[c];
    }
    const std::int16_t* k = constant.data();
    const Byte* mask = keep.data();
    for (int y = 0; y < roi.height; ++y) {
        Byte* p = data + std::ptrdiff_t(y) * step;
        for (int i = 0; i < n; ++i) {
            const Byte v = p[i];
            const Byte r = op(v, k[i]);
            p[i] = Byte((v & mask[i]) | (r & ~mask[i]));
        }
    }
}

// v / 2^s rounded half to even, in a form the vectoriser accepts.
inline int RoundShift(int v, int s) {
    const int q = v >> s;
    const int rem = v & ((1 << s) - 1);
    const int half = (1 << s) >> 1;
    return q + int((rem > half) | ((rem == half) & (q & 1)));
}

inline Byte Clamp(int v) {
    return Byte(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace

void Resize(const Byte* src, int srcStep, Size srcSize, Byte* dst, int dstStep, Size dstSize, int channels,
            Interpolation interpolation) {
    const detail::Taps xs = detail::BuildTaps(srcSize.width, dstSize.width, interpolation);
    const detail::Taps ys = detail::BuildTaps(srcSize.height, dstSize.height, interpolation);
    const int n = srcSize.width * channels;
    std::vector<Byte> column(std::size_t(n) + 8);
    std::vector<const Byte*> rows(static_cast<std::size_t>(ys.count));
    for (int y = 0; y < dstSize.height; ++y) {
        for (int k = 0; k < ys.count; ++k)
            rows[std::size_t(k)] = src + std::ptrdiff_t(ys.first[std::size_t(y)] + k) * srcStep;
        VerticalPass(rows.data(), &ys.weights[std::size_t(y) * std::size_t(ys.count)], ys.count,
                     column.data(), n);
        Byte* out = dst + std::ptrdiff_t(y) * dstStep;
        if (channels == 4)
            HorizontalPassPacked<4>(column.data(), xs, out, dstSize.width);
        else if (channels == 3)
            HorizontalPassPacked<3>(column.data(), xs, out, dstSize.width);
        else
            HorizontalPassGeneric(column.data(), xs, out, dstSize.width, channels);
    }
}

namespace {

// Per pixel: colour channels times alpha with the reference's rounding, alpha kept.
inline std::uint32_t PremulPixel(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    std::uint32_t rb = (p & 0x00FF00FFu) * a;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu) + 0x00010001u) >> 8) & 0x00FF00FFu;
    std::uint32_t g = ((p >> 8) & 0xFFu) * a;
    g = ((g + (g >> 8) + 1u) >> 8) & 0xFFu;
    return (p & 0xFF000000u) | rb | (g << 8);
}

// Per pixel: s + d * (255 - alpha of s) / 255, byte-wise saturated.
inline std::uint32_t OverPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t inverse = 255u - (s >> 24);
    std::uint32_t rb = (d & 0x00FF00FFu) * inverse + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((d >> 8) & 0x00FF00FFu) * inverse + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    const std::uint32_t t = rb | ag;
    const std::uint32_t low = (s & 0x7F7F7F7Fu) + (t & 0x7F7F7F7Fu);
    const std::uint32_t sum = low ^ ((s ^ t) & 0x80808080u);
    const std::uint32_t carry = ((s & t) | ((s | t) & ~sum)) & 0x80808080u;
    return sum | ((carry << 1) - (carry >> 7));
}

// Sixteen-bit lanes of two pixels: x * m / 255 rounded (x, m <= 255).
inline __m128i MulDiv255(__m128i x, __m128i m) {
    // (u * 257) >> 16 equals (u + (u >> 8)) >> 8 for every 16-bit u.
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, m), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

inline __m128i BroadcastAlpha(__m128i wide) {  // per pixel of four 16-bit lanes
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xFF), 0xFF);
}

inline __m128i Over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i lo = MulDiv255(_mm_unpacklo_epi8(d, zero),
                                 _mm_sub_epi16(full, BroadcastAlpha(_mm_unpacklo_epi8(s, zero))));
    const __m128i hi = MulDiv255(_mm_unpackhi_epi8(d, zero),
                                 _mm_sub_epi16(full, BroadcastAlpha(_mm_unpackhi_epi8(s, zero))));
    return _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
}

// t = c * a; (t + (t >> 8) + 1) >> 8 on 16-bit lanes.
inline __m128i PremulLanes(__m128i c, __m128i a) {
    const __m128i t = _mm_mullo_epi16(c, a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(1)), 8);
}

inline __m128i Premul4(__m128i p) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_unpacklo_epi8(p, zero), hi = _mm_unpackhi_epi8(p, zero);
    const __m128i done =
        _mm_packus_epi16(PremulLanes(lo, BroadcastAlpha(lo)), PremulLanes(hi, BroadcastAlpha(hi)));
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    return _mm_or_si128(_mm_and_si128(p, alphaMask), _mm_andnot_si128(alphaMask, done));
}

#if defined(__AVX2__)
// Eight pixels: blue/red and green/alpha stay in their 16-bit lanes, so nothing is unpacked.
inline __m256i Over8(__m256i s, __m256i d) {
    const __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i round = _mm256_set1_epi16(128);
    const __m256i alpha = _mm256_srli_epi32(s, 24);
    const __m256i inverse = _mm256_sub_epi16(lowBytes, _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16)));
    // (u * 257) >> 16 equals (u + (u >> 8)) >> 8 for every 16-bit u.
    const __m256i k257 = _mm256_set1_epi16(257);
    const __m256i rb = _mm256_mulhi_epu16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, lowBytes), inverse), round), k257);
    const __m256i ag = _mm256_slli_epi16(
        _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), inverse), round),
                           k257),
        8);
    return _mm256_adds_epu8(s, _mm256_or_si256(rb, ag));
}
inline __m256i BroadcastAlpha(__m256i wide) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(wide, 0xFF), 0xFF);
}
inline __m256i PremulLanes(__m256i c, __m256i a) {
    const __m256i t = _mm256_mullo_epi16(c, a);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(1)), 8);
}
inline __m256i Premul8(__m256i p) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = _mm256_unpacklo_epi8(p, zero), hi = _mm256_unpackhi_epi8(p, zero);
    const __m256i done =
        _mm256_packus_epi16(PremulLanes(lo, BroadcastAlpha(lo)), PremulLanes(hi, BroadcastAlpha(hi)));
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    return _mm256_or_si256(_mm256_and_si256(p, alphaMask), _mm256_andnot_si256(alphaMask, done));
}
#endif

}  // namespace

void AlphaPremul(Byte* data, int step, Size roi) {
    for (int y = 0; y < roi.height; ++y) {
        Byte* row = data + std::ptrdiff_t(y) * step;
        int x = 0;
#if defined(__AVX2__)
        for (; x + 8 <= roi.width; x += 8) {
            __m256i* p = reinterpret_cast<__m256i*>(row + 4 * x);
            _mm256_storeu_si256(p, Premul8(_mm256_loadu_si256(p)));
        }
#endif
        for (; x + 4 <= roi.width; x += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(row + 4 * x);
            _mm_storeu_si128(p, Premul4(_mm_loadu_si128(p)));
        }
        for (; x < roi.width; ++x) {
            std::uint32_t p;
            std::memcpy(&p, row + 4 * x, 4);
            p = PremulPixel(p);
            std::memcpy(row + 4 * x, &p, 4);
        }
    }
}

void AlphaCompOver(const Byte* a, int aStep, const Byte* b, int bStep, Byte* dst, int dstStep, Size roi) {
    for (int y = 0; y < roi.height; ++y) {
        const Byte* pa = a + std::ptrdiff_t(y) * aStep;
        const Byte* pb = b + std::ptrdiff_t(y) * bStep;
        Byte* pd = dst + std::ptrdiff_t(y) * dstStep;
        int x = 0;
        // Whole-line stores: single pixels until the destination is aligned.
        for (; x < roi.width && (reinterpret_cast<std::uintptr_t>(pd + 4 * x) & 31) != 0; ++x) {
            std::uint32_t s, d;
            std::memcpy(&s, pa + 4 * x, 4);
            std::memcpy(&d, pb + 4 * x, 4);
            const std::uint32_t r = OverPixel(s, d);
            std::memcpy(pd + 4 * x, &r, 4);
        }
#if defined(__AVX2__)
        for (; x + 8 <= roi.width; x += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pa + 4 * x));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pb + 4 * x));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pd + 4 * x), Over8(s, d));
        }
#endif
        for (; x + 4 <= roi.width; x += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa + 4 * x));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb + 4 * x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pd + 4 * x), Over4(s, d));
        }
        for (; x < roi.width; ++x) {
            std::uint32_t s, d;
            std::memcpy(&s, pa + 4 * x, 4);
            std::memcpy(&d, pb + 4 * x, 4);
            const std::uint32_t r = OverPixel(s, d);
            std::memcpy(pd + 4 * x, &r, 4);
        }
    }
}

void AddC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale) {
    if (scale == 0)
        ArithmeticC(value, channels, data, step, roi, [](int v, int c) { return Clamp(v + c); });
    else
        ArithmeticC(value, channels, data, step, roi,
                    [scale](int v, int c) { return Clamp(RoundShift(v + c, scale)); });
}

void SubC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale) {
    if (scale == 0)
        ArithmeticC(value, channels, data, step, roi, [](int v, int c) { return Clamp(v - c); });
    else
        ArithmeticC(value, channels, data, step, roi,
                    [scale](int v, int c) { return Clamp(RoundShift(v - c, scale)); });
}

void MulC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale) {
    if (scale == 0)
        ArithmeticC(value, channels, data, step, roi, [](int v, int c) { return Clamp(v * c); });
    else
        ArithmeticC(value, channels, data, step, roi,
                    [scale](int v, int c) { return Clamp(RoundShift(v * c, scale)); });
}

void FilterLowpass3x3(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi, int channels) {
    const int n = roi.width * channels;
    std::vector<std::uint16_t> sums(static_cast<std::size_t>(n + 2 * channels));
    std::vector<Byte> keep(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) keep[std::size_t(i)] = channels == 4 && i % 4 == 3 ? 0xFF : 0;
    for (int y = 0; y < roi.height; ++y) {
        const Byte* r0 = src + std::ptrdiff_t(y - 1) * srcStep - channels;
        const Byte* r1 = r0 + srcStep;
        const Byte* r2 = r1 + srcStep;
        std::uint16_t* s = sums.data();
        for (int i = 0; i < n + 2 * channels; ++i) s[i] = std::uint16_t(r0[i] + r1[i] + r2[i]);
        Byte* out = dst + std::ptrdiff_t(y) * dstStep;
        const Byte* mask = keep.data();
        for (int i = 0; i < n; ++i) {
            const int total = s[i] + s[i + channels] + s[i + 2 * channels];
            const Byte v = Byte(((total + 5) * 455) >> 12);
            out[i] = Byte((out[i] & mask[i]) | (v & ~mask[i]));
        }
    }
}

}  // namespace primitives::image::VARIANT
