// Plain reference versions of the vectorised primitives: one pixel at a time, written to be
// read. The vectorised variants must give exactly these bytes.
#include <vector>

#include "platform/primitives/image/ImagePrimitives.h"
#include "platform/primitives/image/ResizeTaps.h"
#include "platform/primitives/image/Rounding.h"

namespace primitives::image::reference {

using detail::Saturate;
using detail::ShiftRoundEven;

// Each output row is built in two passes, vertical then horizontal, with weights from BuildTaps
// for each axis. The result between them is rounded to bytes, so a variant that swaps the passes
// or keeps more precision would give different bytes.
void Resize(const Byte* src, int srcStep, Size srcSize, Byte* dst, int dstStep, Size dstSize, int channels,
            Interpolation interpolation) {
    const detail::Taps xs = detail::BuildTaps(srcSize.width, dstSize.width, interpolation);
    const detail::Taps ys = detail::BuildTaps(srcSize.height, dstSize.height, interpolation);
    // Holds one row at source width and is overwritten for every output row.
    std::vector<Byte> column(std::size_t(srcSize.width) * std::size_t(channels));
    for (int y = 0; y < dstSize.height; ++y) {
        // Vertically into one row at source width, then horizontally.
        for (int i = 0; i < srcSize.width * channels; ++i) {
            // A flat area of 255 adds up to 255 << 14, about 4.2 million, far inside int.
            int acc = 0;
            for (int k = 0; k < ys.count; ++k)
                acc += ys.weights[std::size_t(y * ys.count + k)] *
                       src[std::ptrdiff_t(ys.first[std::size_t(y)] + k) * srcStep + i];
            // Cubic and Lanczos have negative weights, so the sum can fall below 0 or pass 255
            // near hard edges; FromAccumulator saturates it.
            column[std::size_t(i)] = detail::FromAccumulator(acc);
        }
        Byte* out = dst + std::ptrdiff_t(y) * dstStep;
        for (int x = 0; x < dstSize.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                int acc = 0;
                // xs.first counts pixels, so the index is multiplied by channels before c picks
                // the byte.
                for (int k = 0; k < xs.count; ++k)
                    acc += xs.weights[std::size_t(x * xs.count + k)] *
                           column[std::size_t((xs.first[std::size_t(x)] + k) * channels + c)];
                out[x * channels + c] = detail::FromAccumulator(acc);
            }
        }
    }
}

void AlphaPremul(Byte* data, int step, Size roi) {
    for (int y = 0; y < roi.height; ++y) {
        Byte* p = data + std::ptrdiff_t(y) * step;
        for (int x = 0; x < roi.width; ++x, p += 4) {
            for (int c = 0; c < 3; ++c) {
                // p[3] is not written, so all three colours use the original alpha. Colour 200
                // with alpha 128 gives t = 25600 and (25600 + 100 + 1) >> 8 = 100; 255 with 255
                // stays 255.
                const int t = p[c] * p[3];
                p[c] = Byte((t + (t >> 8) + 1) >> 8);
            }
        }
    }
}

void AlphaCompOver(const Byte* a, int aStep, const Byte* b, int bStep, Byte* dst, int dstStep, Size roi) {
    for (int y = 0; y < roi.height; ++y) {
        const Byte* pa = a + std::ptrdiff_t(y) * aStep;
        const Byte* pb = b + std::ptrdiff_t(y) * bStep;
        Byte* pd = dst + std::ptrdiff_t(y) * dstStep;
        for (int x = 0; x < roi.width; ++x, pa += 4, pb += 4, pd += 4) {
            // An opaque pixel of a gives 0 here and hides b; a pixel of zeros in a leaves b
            // unchanged.
            const int inverse = 255 - pa[3];
            // The four results are gathered first, so pa and pb are fully read before pd, which
            // may be the same pixel, is written. For a = 100, alpha 128 and b = 200, the result is
            // 100 + Div255(200 * 127) = 200.
            Byte out[4];
            for (int c = 0; c < 4; ++c) out[c] = Saturate(pa[c] + detail::Div255(pb[c] * inverse));
            for (int c = 0; c < 4; ++c) pd[c] = out[c];
        }
    }
}

namespace {
// The pointer advances by channels but the inner loop stops at colours, so alpha is stepped over
// and value needs only three entries for four channels. op receives the pixel byte and the
// constant as ints, so its arithmetic cannot wrap at 8 bits.
template <class Op>
void ForColourChannels(const Byte* value, int channels, Byte* data, int step, Size roi, Op op) {
    const int colours = channels == 4 ? 3 : channels;
    for (int y = 0; y < roi.height; ++y) {
        Byte* p = data + std::ptrdiff_t(y) * step;
        for (int x = 0; x < roi.width; ++x, p += channels)
            for (int c = 0; c < colours; ++c) p[c] = op(p[c], value[c]);
    }
}
}  // namespace

void AddC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale) {
    // Saturation follows the shift, so scale 1 yields a true average: 100 + 101 = 201 lies halfway
    // and goes to the even 100.
    ForColourChannels(value, channels, data, step, roi,
                      [scale](int v, int c) { return Saturate(ShiftRoundEven(v + c, scale)); });
}

void SubC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale) {
    ForColourChannels(value, channels, data, step, roi, [scale](int v, int c) {
        // 10 - 30 ends at 0 without reaching the shift; 30 - 11 = 19 with scale 1 lies halfway and
        // goes to the even 10.
        return v - c <= 0 ? Byte(0) : Saturate(ShiftRoundEven(v - c, scale));
    });
}

void MulC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale) {
    // The product is at most 65025; 201 * 3 = 603 with scale 2 is 150.75 and gives 151.
    ForColourChannels(value, channels, data, step, roi,
                      [scale](int v, int c) { return Saturate(ShiftRoundEven(v * c, scale)); });
}

void FilterLowpass3x3(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi, int channels) {
    const int colours = channels == 4 ? 3 : channels;
    for (int y = 0; y < roi.height; ++y) {
        for (int x = 0; x < roi.width; ++x) {
            for (int c = 0; c < colours; ++c) {
                // Offsets of -1 and 1 reach into the border around the region. dst must not be
                // src, because later pixels still need the unfiltered neighbours.
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += src[std::ptrdiff_t(y + dy) * srcStep + (x + dx) * channels + c];
                // 455 / 4096 is just under one ninth. Nine bytes of 255 give 2300 * 455 >> 12 =
                // 255, so the cast needs no saturation.
                dst[std::ptrdiff_t(y) * dstStep + x * channels + c] = Byte(((sum + 5) * 455) >> 12);
            }
        }
    }
}

}  // namespace primitives::image::reference
