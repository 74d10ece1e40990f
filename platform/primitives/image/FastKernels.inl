// The vectorised primitives, compiled once per instruction set (VARIANT names the
// namespace). Loops are written so that the compiler vectorises them; the horizontal
// resampling of packed pixels uses SSE2 multiply-adds directly.
#include <algorithm>
#include <cstring>
#include <vector>

#include <emmintrin.h>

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

void VerticalPass(const Byte* const* rows, const std::int16_t* w, int taps, Byte* out, int n) {
    constexpr int kBlock = 2048;
    alignas(64) std::int32_t acc[kBlock];
    for (int base = 0; base < n; base += kBlock) {
        const int m = std::min(kBlock, n - base);
        {
            const Byte* r = rows[0] + base;
            const int w0 = w[0];
            for (int j = 0; j < m; ++j) acc[j] = w0 * r[j];
        }
        int k = 1;
        for (; k + 1 < taps; k += 2) {
            const Byte* r0 = rows[k] + base;
            const Byte* r1 = rows[k + 1] + base;
            const std::int16_t w0 = w[k], w1 = w[k + 1];
            for (int j = 0; j < m; ++j) acc[j] += std::int16_t(r0[j]) * w0 + std::int16_t(r1[j]) * w1;
        }
        for (; k < taps; ++k) {
            const Byte* r = rows[k] + base;
            const std::int16_t wk = w[k];
            for (int j = 0; j < m; ++j) acc[j] += std::int16_t(r[j]) * wk;
        }
        Byte* o = out + base;
        for (int j = 0; j < m; ++j) {
            int v = (acc[j] + (1 << (detail::kWeightBits - 1))) >> detail::kWeightBits;
            v = v < 0 ? 0 : v;
            o[j] = Byte(v > 255 ? 255 : v);
        }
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
            const __m128i a = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(Load32(p + k * Channels))), zero), zero);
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

inline Byte Clamp(int v) { return Byte(v < 0 ? 0 : (v > 255 ? 255 : v)); }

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
        VerticalPass(rows.data(), &ys.weights[std::size_t(y) * std::size_t(ys.count)], ys.count, column.data(), n);
        Byte* out = dst + std::ptrdiff_t(y) * dstStep;
        if (channels == 4) HorizontalPassPacked<4>(column.data(), xs, out, dstSize.width);
        else if (channels == 3) HorizontalPassPacked<3>(column.data(), xs, out, dstSize.width);
        else HorizontalPassGeneric(column.data(), xs, out, dstSize.width, channels);
    }
}

void AlphaPremul(Byte* data, int step, Size roi) {
    for (int y = 0; y < roi.height; ++y) {
        Byte* row = data + std::ptrdiff_t(y) * step;
        std::uint32_t* px = reinterpret_cast<std::uint32_t*>(row);
        for (int x = 0; x < roi.width; ++x) {
            const std::uint32_t p = px[x];
            const std::uint32_t a = p >> 24;
            std::uint32_t rb = (p & 0x00FF00FFu) * a;
            rb = ((rb + ((rb >> 8) & 0x00FF00FFu) + 0x00010001u) >> 8) & 0x00FF00FFu;
            std::uint32_t g = ((p >> 8) & 0xFFu) * a;
            g = ((g + (g >> 8) + 1u) >> 8) & 0xFFu;
            px[x] = (p & 0xFF000000u) | rb | (g << 8);
        }
    }
}

void AlphaCompOver(const Byte* a, int aStep, const Byte* b, int bStep, Byte* dst, int dstStep, Size roi) {
    for (int y = 0; y < roi.height; ++y) {
        const std::uint32_t* pa = reinterpret_cast<const std::uint32_t*>(a + std::ptrdiff_t(y) * aStep);
        const std::uint32_t* pb = reinterpret_cast<const std::uint32_t*>(b + std::ptrdiff_t(y) * bStep);
        std::uint32_t* pd = reinterpret_cast<std::uint32_t*>(dst + std::ptrdiff_t(y) * dstStep);
        for (int x = 0; x < roi.width; ++x) {
            const std::uint32_t s = pa[x], d = pb[x];
            const std::uint32_t inverse = 255u - (s >> 24);
            std::uint32_t rb = (d & 0x00FF00FFu) * inverse + 0x00800080u;
            rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
            std::uint32_t ag = ((d >> 8) & 0x00FF00FFu) * inverse + 0x00800080u;
            ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
            const std::uint32_t t = rb | ag;
            // Byte-wise saturating s + t.
            const std::uint32_t low = (s & 0x7F7F7F7Fu) + (t & 0x7F7F7F7Fu);
            const std::uint32_t sum = low ^ ((s ^ t) & 0x80808080u);
            const std::uint32_t carry = ((s & t) | ((s | t) & ~sum)) & 0x80808080u;
            pd[x] = sum | ((carry << 1) - (carry >> 7));
        }
    }
}

void AddC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale) {
    if (scale == 0)
        ArithmeticC(value, channels, data, step, roi, [](int v, int c) { return Clamp(v + c); });
    else
        ArithmeticC(value, channels, data, step, roi, [scale](int v, int c) { return Clamp(RoundShift(v + c, scale)); });
}

void SubC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale) {
    if (scale == 0)
        ArithmeticC(value, channels, data, step, roi, [](int v, int c) { return Clamp(v - c); });
    else
        ArithmeticC(value, channels, data, step, roi, [scale](int v, int c) { return Clamp(RoundShift(v - c, scale)); });
}

void MulC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale) {
    if (scale == 0)
        ArithmeticC(value, channels, data, step, roi, [](int v, int c) { return Clamp(v * c); });
    else
        ArithmeticC(value, channels, data, step, roi, [scale](int v, int c) { return Clamp(RoundShift(v * c, scale)); });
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
