/*
 * Works out, for one axis, which source pixels feed an output pixel and with what fixed-point
 * weight. BuildTaps first computes the weights in double, fits them to the source edges and makes
 * them sum to 1. Only then is the largest tap count known, so a second pass lays out the flat
 * array and converts to integers. Kernel and Sinc shape the cubic and Lanczos weights, while the
 * other modes compute theirs directly. Both lengths must be positive.
 */
#include "platform/primitives/image/ResizeTaps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace primitives::image::detail {
namespace {

// At 0 the quotient would be 0 / 0; its limit is 1.
double Sinc(double x) {
    if (x == 0.0) return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

// The curves are symmetric, so only the distance counts. Halfway between pixels the cubic weights
// are -0.0625, 0.5625, 0.5625 and -0.0625, which sum to 1. BuildTaps handles Nearest and
// Supersample itself and does not call this for them.
double Kernel(Interpolation interpolation, double x) {
    x = std::fabs(x);
    switch (interpolation) {
        case Interpolation::Cubic:  // Catmull-Rom
            if (x < 1.0) return 1.5 * x * x * x - 2.5 * x * x + 1.0;
            if (x < 2.0) return -0.5 * x * x * x + 2.5 * x * x - 4.0 * x + 2.0;
            return 0.0;
        case Interpolation::Lanczos:
            return x < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
        default:
            return 0.0;
    }
}

}  // namespace

Taps BuildTaps(int srcLength, int dstLength, Interpolation interpolation) {
    const double scale = double(srcLength) / dstLength;  // source pixels per output pixel
    // Enlarging keeps the filter at its natural width; shrinking stretches it by the scale.
    const double widen = std::max(1.0, scale);
    std::vector<std::vector<double>> perOutput(static_cast<std::size_t>(dstLength));
    std::vector<int> firsts(static_cast<std::size_t>(dstLength));
    int count = 1;

    for (int j = 0; j < dstLength; ++j) {
        std::vector<double> w;
        int lo = 0;
        if (interpolation == Interpolation::Nearest) {
            // From 4 pixels to 2, this picks source pixels 1 and 3. The min keeps the index inside
            // the source.
            lo = std::min(srcLength - 1, int(std::floor((j + 0.5) * scale)));
            w = {1.0};
        } else if (interpolation == Interpolation::Supersample) {
            // Exact overlap of each source pixel [i, i + 1) with the output pixel's area.
            const double centre = (j + 0.5) * scale;
            // From 3 pixels to 2, output 0 covers 0 to 1.5 and gets weights 1 and 0.5, normalised
            // later to 2/3 and 1/3. When enlarging, widen is 1, so the area is one source pixel
            // wide.
            const double a = centre - widen / 2, b = centre + widen / 2;
            lo = int(std::floor(a));
            const int hi = int(std::ceil(b)) - 1;
            for (int i = lo; i <= hi; ++i)
                w.push_back(std::max(0.0, std::min(b, i + 1.0) - std::max(a, double(i))));
        } else {
            const double radius = (interpolation == Interpolation::Cubic ? 2.0 : 3.0) * widen;
            const double centre = (j + 0.5) * scale - 0.5;
            // Pixels exactly at the radius are left out, as their weight is 0: a cubic centred on
            // 5 at scale 1 takes 4 to 6.
            lo = int(std::floor(centre - radius)) + 1;
            const int hi = int(std::ceil(centre + radius)) - 1;
            for (int i = lo; i <= hi; ++i) w.push_back(Kernel(interpolation, (i - centre) / widen));
        }
        // Fold taps beyond the edges onto the edge pixels.
        std::vector<double> folded;
        // lo may be negative and the window may run past the end. Clamping each index below adds
        // the outside weights to the edge pixel, as if it were repeated.
        int first = std::clamp(lo, 0, srcLength - 1);
        int last = std::clamp(lo + int(w.size()) - 1, 0, srcLength - 1);
        folded.assign(std::size_t(last - first + 1), 0.0);
        for (std::size_t k = 0; k < w.size(); ++k) {
            const int i = std::clamp(lo + int(k), 0, srcLength - 1);
            folded[std::size_t(i - first)] += w[k];
        }
        // Drop zero weights at both ends.
        while (folded.size() > 1 && folded.back() == 0.0) folded.pop_back();
        // first moves along with each weight removed, so the remaining weights stay on their
        // pixels. One tap is kept even if it is zero.
        while (folded.size() > 1 && folded.front() == 0.0) {
            folded.erase(folded.begin());
            ++first;
        }
        double sum = 0;
        for (double v : folded) sum += v;
        // With no weight at all, one pixel takes everything, which avoids a division by zero.
        if (sum == 0) folded.assign(1, 1.0), sum = 1.0;
        for (double& v : folded) v /= sum;
        firsts[std::size_t(j)] = first;
        count = std::max(count, int(folded.size()));
        perOutput[std::size_t(j)] = std::move(folded);
    }

    Taps taps;
    taps.count = (count + 1) & ~1;
    // Rounding up to even can exceed a short source: 3 taps become 4, and a source of 3 pixels
    // brings them back to 3.
    if (taps.count > srcLength && srcLength >= 1) taps.count = std::max(srcLength, 1);
    taps.first.resize(std::size_t(dstLength));
    taps.weights.assign(std::size_t(dstLength) * std::size_t(taps.count), 0);
    for (int j = 0; j < dstLength; ++j) {
        const auto& w = perOutput[std::size_t(j)];
        int first = firsts[std::size_t(j)];
        // Keep all taps inside the source even when padded.
        first = std::min(first, srcLength - taps.count);
        first = std::max(first, 0);
        // Moving first left to make room for padding means the weights must move right by the same
        // amount. With 10 source pixels, 4 taps and two weights starting at 8, first becomes 6 and
        // the weights go to slots 2 and 3.
        const int shift = firsts[std::size_t(j)] - first;
        std::int16_t* out = &taps.weights[std::size_t(j) * std::size_t(taps.count)];
        // Rounding the running sum keeps the total exact and every weight within one unit of
        // its true value, however many taps share it.
        double running = 0;
        // Three weights of 1/3 give running totals 5461, 10923 and 16384, hence weights 5461, 5462
        // and 5461. The last total is set to 1 << kWeightBits outright, so floating-point error
        // cannot change the sum.
        long previous = 0;
        for (std::size_t k = 0; k < w.size(); ++k) {
            running += w[k];
            const long rounded =
                k + 1 == w.size() ? (1L << kWeightBits) : std::lround(running * (1 << kWeightBits));
            out[k + std::size_t(shift)] = std::int16_t(rounded - previous);
            previous = rounded;
        }
        taps.first[std::size_t(j)] = first;
    }
    return taps;
}

}  // namespace primitives::image::detail
