// The primitives whose plain form is fast enough: copies, geometry, convolution, image
// arithmetic, byte order and statistics.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/primitives/image/ImagePrimitives.h"
#include "platform/primitives/image/Rounding.h"

namespace primitives::image {

namespace {
// The product is taken in ptrdiff_t, so y * step cannot overflow int on a large image. Negative y
// is allowed, and Filter uses it to reach rows above the region.
inline Byte* RowOf(Byte* base, int step, int y) {
    return base + std::ptrdiff_t(y) * step;
}
inline const Byte* RowOf(const Byte* base, int step, int y) {
    return base + std::ptrdiff_t(y) * step;
}
}  // namespace

void Set(const Byte* value, int channels, Byte* dst, int dstStep, Size roi) {
    for (int y = 0; y < roi.height; ++y) {
        Byte* p = RowOf(dst, dstStep, y);
        // memset takes over for single bytes; wider pixels are copied one by one below. Both paths
        // stop at roi.width pixels, so padding up to dstStep is kept.
        if (channels == 1) {
            std::memset(p, value[0], std::size_t(roi.width));
            continue;
        }
        for (int x = 0; x < roi.width; ++x, p += channels) std::memcpy(p, value, std::size_t(channels));
    }
}

void Copy(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi, int channels) {
    // Rows are copied top down, and memmove lets the two rows of one pass overlap. If the regions
    // overlap across rows, a later source row may already have been overwritten.
    for (int y = 0; y < roi.height; ++y)
        std::memmove(RowOf(dst, dstStep, y), RowOf(src, srcStep, y),
                     std::size_t(roi.width) * std::size_t(channels));
}

void CopyC3C4(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi) {
    for (int y = 0; y < roi.height; ++y) {
        const Byte* s = RowOf(src, srcStep, y);
        Byte* d = RowOf(dst, dstStep, y);
        // The pointers advance by 3 and 4, and d[3] is never written, so alpha has to be filled
        // separately, for example with CopyChannelIn.
        for (int x = 0; x < roi.width; ++x, s += 3, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
}

void CopyChannelOut(const Byte* src, int srcStep, int channel, Byte* dst, int dstStep, Size roi) {
    for (int y = 0; y < roi.height; ++y) {
        // Starting at the channel's own byte lets the loop step by whole pixels with 4 * x.
        // channel must be 0 to 3.
        const Byte* s = RowOf(src, srcStep, y) + channel;
        Byte* d = RowOf(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x) d[x] = s[4 * x];
    }
}

void CopyChannelIn(const Byte* src, int srcStep, Byte* dst, int dstStep, int channel, Size roi) {
    for (int y = 0; y < roi.height; ++y) {
        const Byte* s = RowOf(src, srcStep, y);
        // Only the chosen byte of each pixel is written; the other three keep their values.
        Byte* d = RowOf(dst, dstStep, y) + channel;
        for (int x = 0; x < roi.width; ++x) d[4 * x] = s[x];
    }
}

void Mirror(Byte* data, int step, Size roi, int channels, Axis axis) {
    const std::size_t rowBytes = std::size_t(roi.width) * std::size_t(channels);
    if (axis == Axis::Horizontal || axis == Axis::Both) {
        // Stopping at half the height leaves an odd middle row in place: with 5 rows, 0 swaps with
        // 4 and 1 with 3. Going further would swap the rows back.
        for (int y = 0; y < roi.height / 2; ++y)
            std::swap_ranges(RowOf(data, step, y), RowOf(data, step, y) + rowBytes,
                             RowOf(data, step, roi.height - 1 - y));
    }
    // Axis::Both runs this pass after the one above, which together turn the picture by 180
    // degrees.
    if (axis == Axis::Vertical || axis == Axis::Both) {
        for (int y = 0; y < roi.height; ++y) {
            Byte* left = RowOf(data, step, y);
            Byte* right = left + rowBytes - std::size_t(channels);
            // Whole pixels change places from the ends inwards, channel by channel, so the byte
            // order inside a pixel survives. The loop ends when the pointers meet or cross,
            // leaving an odd middle pixel alone.
            for (; left < right; left += channels, right -= channels)
                for (int c = 0; c < channels; ++c) std::swap(left[c], right[c]);
        }
    }
}

void Transpose(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi, int channels) {
    constexpr int kTile = 32;  // keeps both sides of a tile in cache
    for (int r0 = 0; r0 < roi.height; r0 += kTile) {
        for (int c0 = 0; c0 < roi.width; c0 += kTile) {
            // The last tile is cut at the edge: a width of 70 gives column ranges 0 to 31, 32 to
            // 63 and 64 to 69.
            const int r1 = std::min(roi.height, r0 + kTile), c1 = std::min(roi.width, c0 + kTile);
            for (int r = r0; r < r1; ++r) {
                const Byte* s = RowOf(src, srcStep, r);
                for (int c = c0; c < c1; ++c)
                    std::memcpy(RowOf(dst, dstStep, c) + r * channels, s + c * channels,
                                std::size_t(channels));
            }
        }
    }
}

bool Filter(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi, const std::int32_t* kernel,
            Size kernelSize, int anchorX, int anchorY, int divisor) {
    // Checked before the loops, so a refused call leaves dst as it was.
    if (divisor == 0 || kernelSize.width <= 0 || kernelSize.height <= 0) return false;
    const int kw = kernelSize.width, kh = kernelSize.height;
    for (int y = 0; y < roi.height; ++y) {
        Byte* out = RowOf(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x) {
            // 32-bit coefficients times bytes, summed over the window, can exceed int.
            long long sum = 0;
            for (int ky = 0; ky < kh; ++ky) {
                // For the first rows and columns this points before src when the anchor is
                // positive, so src must lie inside a larger image. dst must be separate, since
                // later windows still read the unfiltered pixels.
                const Byte* s = RowOf(src, srcStep, y - anchorY + ky) + (x - anchorX);
                // k starts at the last coefficient of the mirrored row and is read backwards with
                // -kx, which turns the kernel by 180 degrees. In a 3 x 3 kernel, the first source
                // pixel meets kernel[8] and the last meets kernel[0].
                const std::int32_t* k = kernel + std::ptrdiff_t(kh - 1 - ky) * kw + (kw - 1);
                for (int kx = 0; kx < kw; ++kx) sum += (long long)s[kx] * k[-kx];
            }
            // Rounded to nearest, halves away from zero.
            const long long magnitude =
                ((sum < 0 ? -sum : sum) * 2 + std::llabs(divisor)) / (2 * std::llabs(divisor));
            // Division truncates towards zero, so rounding is done on absolute values and the sign
            // is put back here. Sum 7 with divisor 2 gives (14 + 2) / 4 = 4; sum -7 gives -4,
            // which the next line raises to 0.
            const long long q = (sum < 0) != (divisor < 0) ? -magnitude : magnitude;
            out[x] = Byte(q < 0 ? 0 : (q > 255 ? 255 : q));
        }
    }
    return true;
}

void MulC255C4(const Byte* value, Byte* data, int step, Size roi) {
    for (int y = 0; y < roi.height; ++y) {
        Byte* p = RowOf(data, step, y);
        // value needs four entries, since alpha is scaled like the colours. The product is at most
        // 255 * 255, the upper limit of Div255; 128 * 128 gives 64.
        for (int x = 0; x < roi.width; ++x, p += 4)
            for (int c = 0; c < 4; ++c) p[c] = Byte(detail::Div255(p[c] * value[c]));
    }
}

void MulCVector(Byte value, Byte* data, int n, int scale) {
    // With scale 1, 5 * 1 lies halfway between 2 and 3 and gives 2, while 5 * 3 lies between 7 and
    // 8 and gives 8.
    for (int i = 0; i < n; ++i) data[i] = detail::Saturate(detail::ShiftRoundEven(data[i] * value, scale));
}

void Add(const Byte* src, int srcStep, Byte* data, int step, Size roi) {
    for (int y = 0; y < roi.height; ++y) {
        const Byte* s = RowOf(src, srcStep, y);
        Byte* d = RowOf(data, step, y);
        // The sum is an int of up to 510, so it is limited before the cast could wrap it.
        for (int x = 0; x < roi.width; ++x) d[x] = Byte(std::min(255, d[x] + s[x]));
    }
}

void AbsDiffC(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi, Byte value) {
    for (int y = 0; y < roi.height; ++y) {
        const Byte* s = RowOf(src, srcStep, y);
        Byte* d = RowOf(dst, dstStep, y);
        // The difference is formed in int, so 10 - 200 becomes 190 instead of wrapping; its
        // absolute value fits a byte.
        for (int x = 0; x < roi.width; ++x) d[x] = Byte(std::abs(s[x] - value));
    }
}

void CompareGreaterC(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi, Byte value) {
    for (int y = 0; y < roi.height; ++y) {
        const Byte* s = RowOf(src, srcStep, y);
        Byte* d = RowOf(dst, dstStep, y);
        // A pixel equal to value gives 0, so a value of 255 yields an all-zero mask.
        for (int x = 0; x < roi.width; ++x) d[x] = s[x] > value ? 255 : 0;
    }
}

void LShiftC(Byte* data, int step, Size roi, int bits) {
    for (int y = 0; y < roi.height; ++y) {
        Byte* d = RowOf(data, step, y);
        // High bits drop out instead of saturating: 200 << 1 is 400, stored as 144.
        for (int x = 0; x < roi.width; ++x) d[x] = Byte(d[x] << bits);
    }
}

void SwapRedBlue(Byte* data, int step, Size roi, int channels) {
    for (int y = 0; y < roi.height; ++y) {
        Byte* p = RowOf(data, step, y);
        // Bytes 1 and 3 stay, and a second call restores the original order.
        for (int x = 0; x < roi.width; ++x, p += channels) std::swap(p[0], p[2]);
    }
}

void ByteSwap32(std::uint32_t* words, std::size_t n) {
    // 0x01020304 becomes 0x04030201; applying it twice restores the words.
    for (std::size_t i = 0; i < n; ++i) words[i] = __builtin_bswap32(words[i]);
}

void MeanStdDev(const Byte* src, int step, Size roi, int channels, double* mean, double* stdDev) {
    const double count = double(roi.width) * double(roi.height);
    for (int c = 0; c < channels; ++c) {
        // Integer totals stay exact however many pixels are added, short of 64-bit overflow; a
        // square adds at most 65025. Both restart for each channel.
        unsigned long long sum = 0, squares = 0;
        for (int y = 0; y < roi.height; ++y) {
            const Byte* p = RowOf(src, step, y) + c;
            for (int x = 0; x < roi.width; ++x) {
                sum += p[x * channels];
                squares += (unsigned long long)p[x * channels] * p[x * channels];
            }
        }
        // An empty region reports 0 instead of dividing by zero.
        const double m = count > 0 ? sum / count : 0.0;
        // Either output pointer may be null when only the other figure is wanted.
        if (mean) mean[c] = m;
        // Variance is the mean of the squares minus the square of the mean: pixels 10 and 20 give
        // 250 - 225 = 25, so 5. The max stops a tiny negative rounding error from making sqrt
        // return NaN.
        if (stdDev) stdDev[c] = count > 0 ? std::sqrt(std::max(0.0, squares / count - m * m)) : 0.0;
    }
}

}  // namespace primitives::image
