/*
 * Resamples 16-bit audio, one channel or two, from one rate to another with a windowed-sinc
 * filter. The constructor reduces the two rates to a whole step and a phase step and tabulates one
 * row of coefficients per phase, or a fixed number of rows to interpolate between when there are
 * too many phases. Both public calls end in RunChannels, which converts a chunk of input to float,
 * applies the rows through the kernel table and rounds the results. The position lives in the
 * caller's Time, so a stream can be continued over several calls. The scratch buffers belong to
 * the object, so two calls must not run on it at once.
 */
#include "platform/primitives/signal/PolyphaseResampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <stdexcept>

#include "platform/primitives/signal/SignalKernels.h"
#include "platform/primitives/signal/SignalVector.h"

namespace primitives {

namespace {
// The two-channel and row forms built on a variant's dot product; the same for every variant.
template <float (*Dot)(const float*, const float*, std::size_t)>
struct DotForms {
    static void Dot2(const float* c, const float* a, const float* b, std::size_t count, float* out) {
        out[0] = Dot(c, a, count);
        out[1] = Dot(c, b, count);
    }
    // Applies one coefficient row at count places, each stride samples after the one before.
    static void Row(const float* c, std::size_t taps, const float* a, std::size_t stride, std::size_t count,
                    float* out) {
        for (std::size_t r = 0; r < count; ++r) out[r] = Dot(c, a + r * stride, taps);
    }
    static void Row2(const float* c, std::size_t taps, const float* a, const float* b, std::size_t stride,
                     std::size_t count, float* outA, float* outB) {
        for (std::size_t r = 0; r < count; ++r) {
            outA[r] = Dot(c, a + r * stride, taps);
            outB[r] = Dot(c, b + r * stride, taps);
        }
    }
};
}  // namespace

namespace scalar {
// Adds strictly in index order. Float addition is not associative, so regrouping the sum can
// change the last bits.
float Dot32f(const float* a, const float* b, std::size_t count) {
    float total = 0.0f;
    for (std::size_t i = 0; i < count; ++i) total += a[i] * b[i];
    return total;
}
void Dot2x32f(const float* c, const float* a, const float* b, std::size_t count, float* out) {
    DotForms<Dot32f>::Dot2(c, a, b, count, out);
}
void FirRow(const float* c, std::size_t taps, const float* a, std::size_t stride, std::size_t count,
            float* out) {
    DotForms<Dot32f>::Row(c, taps, a, stride, count, out);
}
void FirRow2(const float* c, std::size_t taps, const float* a, const float* b, std::size_t stride,
             std::size_t count, float* outA, float* outB) {
    DotForms<Dot32f>::Row2(c, taps, a, b, stride, count, outA, outB);
}
}  // namespace scalar

#if defined(__x86_64__)
namespace sse2 {
// Name lookup starts in this namespace, so Dot32f here is not the scalar function above.
void Dot2x32f(const float* c, const float* a, const float* b, std::size_t count, float* out) {
    DotForms<Dot32f>::Dot2(c, a, b, count, out);
}
void FirRow(const float* c, std::size_t taps, const float* a, std::size_t stride, std::size_t count,
            float* out) {
    DotForms<Dot32f>::Row(c, taps, a, stride, count, out);
}
void FirRow2(const float* c, std::size_t taps, const float* a, const float* b, std::size_t stride,
             std::size_t count, float* outA, float* outB) {
    DotForms<Dot32f>::Row2(c, taps, a, b, stride, count, outA, outB);
}
}  // namespace sse2
#endif

namespace {

constexpr std::int64_t kChunk = 2048;  // outputs' index span converted to float at once

// Modified Bessel function of the first kind, order 0, by its power series.
double BesselI0(double x) {
    // Built once, on the first call. Entry 0 is not used, as the series loop starts at k = 1.
    static const auto inverseSquares = [] {
        std::array<double, 64> t{};
        for (std::size_t k = 1; k < t.size(); ++k) t[k] = 1.0 / (double(k) * double(k));
        return t;
    }();
    double sum = 1.0, term = 1.0;
    const double q = x * x / 4.0;
    for (std::size_t k = 1; k < inverseSquares.size(); ++k) {
        // Term k is (x / 2)^2k / (k!)^2, obtained from the term before by one factor q / k^2. For
        // x = 2, q is 1 and the sum runs 1 + 1 + 0.25 + 0.028, on its way to about 2.28.
        term *= q * inverseSquares[k];
        sum += term;
        if (term < sum * 1e-16) break;
    }
    return sum;
}

// Round to nearest (ties to even) and saturate; the same on every path.
std::int16_t RoundSaturate(float v) {
    // The negated comparison also lets NaN in, which becomes 0; the cast at the end would be
    // undefined for it.
    if (!(v > -32768.5f)) return v != v ? 0 : -32768;
    // 32767.5 is a tie that would round to 32768, which does not fit, so the limit includes it.
    if (v >= 32767.5f) return 32767;
    // Adding and removing 1.5 x 2^23 rounds in the FPU's default mode, without a call.
    const float r = (v + 12582912.0f) - 12582912.0f;
    // Near 1.5 x 2^23 floats are exactly 1 apart, so the addition dropped the fraction: 2.5 became
    // 2 and 3.5 became 4. The factor 1.5 keeps the sum in that range for negative v too. A
    // compiler mode that folds the two steps into v would break this.
    return static_cast<std::int16_t>(r);
}

}  // namespace

// The kernel table is kept by address, so it must outlive the resampler.
PolyphaseResampler::PolyphaseResampler(std::uint32_t inRate, std::uint32_t outRate, int length,
                                       double rolloff, double alpha, const signal::Kernels& kernels)
    : length_(length), kernels_(&kernels) {
    if (inRate == 0 || outRate == 0) throw std::invalid_argument("PolyphaseResampler: rate of 0");
    if (length < 32 || length % 32 != 0) throw std::invalid_argument("PolyphaseResampler: bad filter length");
    // Written as a negation so that NaN is refused as well.
    if (!(rolloff > 0.0 && rolloff <= 1.0)) throw std::invalid_argument("PolyphaseResampler: bad roll-off");
    // For 44100 to 48000 the divisor is 300, so in = 147 and out = 160: 160 phases, a whole step
    // of 0 and a phase step of 147. For 48000 to 16000 there is one phase and a whole step of 3.
    const std::uint64_t g = std::gcd(inRate, outRate);
    const std::uint64_t in = inRate / g, out = outRate / g;
    phases_ = out;
    stepIndex_ = in / out;
    stepPhase_ = in % out;
    exact_ = phases_ <= kMaxExactPhases;
    // The extra row stands for fraction 1, so that interpolation from the last interval still has
    // a row above it.
    tableRows_ = exact_ ? phases_ : kInterpolatedPhases + 1;
    // Downsampling narrows the pass band to the output's Nyquist frequency.
    const double cutoff = rolloff * std::min(1.0, double(outRate) / double(inRate));
    // Needs length_, phases_, exact_ and tableRows_ to be set already. The cutoff is relative to
    // the input's Nyquist frequency: 48000 to 16000 with a roll-off of 0.9 gives 0.3.
    BuildTable(cutoff, alpha);
    // A chunk needs at most kChunk + length_ - 1 converted samples.
    converted_.resize(std::size_t(kChunk + length_));
    converted2_.resize(std::size_t(kChunk + length_));

    // Outputs sharing a row lie at least one input sample apart, so a chunk has at most kChunk of
    // them.
    rowLeft_.resize(kChunk + 1);
    rowRight_.resize(kChunk + 1);
}

void PolyphaseResampler::BuildTable(double cutoff, double alpha) {
    const int half = length_ / 2;
    const std::size_t taps = std::size_t(length_);
    const double i0Alpha = BesselI0(alpha);
    coefficients_.assign(std::size_t(tableRows_) * taps, 0.0f);
    const double rowDenominator = exact_ ? double(phases_) : double(kInterpolatedPhases);
    const std::uint64_t denominator = exact_ ? phases_ : kInterpolatedPhases;
    std::vector<double> row(taps);
    for (std::uint64_t r = 0; r < tableRows_; ++r) {
        float* dst = coefficients_.data() + r * taps;
        // The row of fraction 1 - f is the row of f reversed (the filter is even).
        if (r > 0 && r < denominator && 2 * r > denominator) {
            // The mirrored row has a lower number and is already filled, which is why r must
            // ascend. Of 160 phases, row 100 is row 60 reversed.
            const float* mirror = coefficients_.data() + (denominator - r) * taps;
            for (std::size_t j = 0; j < taps; ++j) dst[j] = mirror[taps - 1 - j];
            continue;
        }
        const double fraction = double(r) / rowDenominator;
        // sin(pi c x) for x stepping by 1, by rotation.
        const double step = std::numbers::pi * cutoff;
        // With 32 taps and a fraction of 0.25 the distances run from -15.25 to 15.75.
        const double x0 = double(1 - half) - fraction;
        // Sine and cosine are computed afresh for every row, so the rotation's rounding error
        // cannot build up beyond one row.
        double sine = std::sin(step * x0), cosine = std::cos(step * x0);
        const double stepSine = std::sin(step), stepCosine = std::cos(step);
        double sum = 0.0;
        for (std::size_t j = 0; j < taps; ++j) {
            // Distance from the output time to input sample (index - half + 1 + j).
            const double x = x0 + double(j);
            // The Kaiser window reaches its edge at a ratio of 1. The test below also keeps the
            // square root from a negative argument, should x reach or pass half the length.
            const double ratio = x / double(half);
            const double window =
                ratio * ratio >= 1.0 ? 0.0 : BesselI0(alpha * std::sqrt(1.0 - ratio * ratio)) / i0Alpha;
            // At x = 0 the quotient would be 0 / 0, so its limit 1 is used. This occurs in the row
            // of fraction 0, at j = half - 1.
            const double sinc = x == 0.0 ? 1.0 : sine / (step * x);
            row[j] = cutoff * sinc * window;
            sum += row[j];
            // Held apart because the cosine's update still needs the old sine.
            const double nextSine = sine * stepCosine + cosine * stepSine;
            cosine = cosine * stepCosine - sine * stepSine;
            sine = nextSine;
        }
        // Every phase passes DC at exactly unity, so a constant stays constant.
        for (std::size_t j = 0; j < taps; ++j) dst[j] = float(row[j] / sum);
    }
}

// Writes outputs while time.index is below limit, returns their number and leaves time at the next
// output. Indices count from src, which must be readable from time.index - length_ / 2 + 1 up to
// limit + length_ / 2 - 1. With 32 taps that is 15 samples before the first index and 15 beyond
// limit. dst needs room for all the outputs.
std::size_t PolyphaseResampler::Resample(const std::int16_t* src, std::int64_t limit, std::int16_t* dst,
                                         Time& time, float gain) {
    return RunChannels(src, nullptr, limit, dst, nullptr, time, gain);
}

// Both channels share one time and so stay aligned. right must not be null, since a null there
// selects the one-channel path.
std::size_t PolyphaseResampler::ResampleStereo(const std::int16_t* left, const std::int16_t* right,
                                               std::int64_t limit, std::int16_t* dstLeft,
                                               std::int16_t* dstRight, Time& time, float gain) {
    return RunChannels(left, right, limit, dstLeft, dstRight, time, gain);
}

void PolyphaseResampler::Advance(Time& time) const {
    time.index += std::int64_t(stepIndex_);
    time.phase += stepPhase_;
    // One carry is enough, because both the phase and the step are below phases_. At 147 / 160,
    // phase 100 becomes 247, thus phase 87 and one index more.
    if (time.phase >= phases_) {
        time.phase -= phases_;
        ++time.index;
    }
}

// Outputs are computed phase by phase within a chunk: every phases_-th output shares its
// coefficient row, which so stays in the first-level cache. Each output's value does not
// depend on the order.
std::size_t PolyphaseResampler::RunChannels(const std::int16_t* left, const std::int16_t* right,
                                            std::int64_t limit, std::int16_t* dstLeft, std::int16_t* dstRight,
                                            Time& time, float gain) {
    const int half = length_ / 2;
    const std::size_t taps = std::size_t(length_);
    const bool stereo = right != nullptr;
    // Input samples that phases_ consecutive outputs advance by.
    const std::int64_t period = std::int64_t(stepIndex_ * phases_ + stepPhase_);
    std::size_t written = 0;
    while (time.index < limit) {
        const std::int64_t first = time.index;
        const std::int64_t end = std::min(limit, first + kChunk);
        const std::int64_t from = first - half + 1;
        // The windows of the chunk's outputs overlap, so span + taps - 1 samples cover them all.
        // converted_[0] is then the first tap of the output at index first.
        const std::size_t count = std::size_t(end - first) + taps - 1;
        kernels_->convert(left + from, converted_.data(), count);
        if (stereo) kernels_->convert(right + from, converted2_.data(), count);
        // Outputs whose index lies below end, and the time after them, counted in 1/phases_.
        const std::int64_t position = time.index * std::int64_t(phases_) + std::int64_t(time.phase);
        const std::int64_t span = end * std::int64_t(phases_) - position;
        // Rounds up, as an output just below end still belongs to this chunk. At 147 / 160 from
        // time 0 to 2048 the span is 327680, which gives 2230 outputs.
        const std::size_t n = std::size_t((span + period - 1) / period);
        const std::int64_t next = position + std::int64_t(n) * period;
        // Continuing that example, 2230 * 147 = 327810 is index 2048, phase 130, where the next
        // chunk starts.
        const Time after{next / std::int64_t(phases_), std::uint64_t(next % std::int64_t(phases_))};

        auto value = [&](const Time& t, std::int64_t index, float* v) {
            const float* a = converted_.data() + (index - first);
            const float* b = converted2_.data() + (index - first);
            if (exact_) {
                const float* c = coefficients_.data() + t.phase * taps;
                if (stereo)
                    kernels_->dot2(c, a, b, taps, v);
                else
                    v[0] = kernels_->dot(c, a, taps);
                return;
            }
            const double position = double(t.phase) * double(kInterpolatedPhases) / double(phases_);
            // The minimum guards against the division rounding up to the last row, which has no
            // row after it.
            const std::uint64_t row =
                std::min<std::uint64_t>(std::uint64_t(position), kInterpolatedPhases - 1);
            const float f = float(position - double(row));
            const float* c0 = coefficients_.data() + row * taps;
            const float* c1 = c0 + taps;
            float w[2];
            if (stereo) {
                kernels_->dot2(c0, a, b, taps, v);
                kernels_->dot2(c1, a, b, taps, w);
                // Blending two dot products gives what a blended coefficient row would, up to
                // rounding, without building that row.
                v[1] += (w[1] - v[1]) * f;
            } else {
                v[0] = kernels_->dot(c0, a, taps);
                w[0] = kernels_->dot(c1, a, taps);
            }
            v[0] += (w[0] - v[0]) * f;
        };

        Time t = time;
        // Each lane starts at one of the first outputs and takes every phases_-th from there. If
        // the chunk has fewer outputs than phases, a lane holds a single one.
        const std::size_t lanes = std::size_t(std::min<std::uint64_t>(phases_, n));
        for (std::size_t j = 0; j < lanes; ++j, Advance(t)) {
            // The number of outputs j, j + phases_, and so on below n. With n = 2230 and 160
            // phases, lanes 0 to 149 have 14 and the rest 13.
            const std::size_t rowOutputs = (n - j + std::size_t(phases_) - 1) / std::size_t(phases_);
            if (exact_) {
                // One coefficient row for every phases_-th output of the chunk.
                const float* c = coefficients_.data() + t.phase * taps;
                const float* a = converted_.data() + (t.index - first);
                if (stereo)
                    kernels_->row2(c, taps, a, converted2_.data() + (t.index - first), std::size_t(period),
                                   rowOutputs, rowLeft_.data(), rowRight_.data());
                else
                    kernels_->row(c, taps, a, std::size_t(period), rowOutputs, rowLeft_.data());
            } else {
                std::int64_t index = t.index;
                // The phase is the same along the lane, so t stays fixed and the index alone moves
                // on, by period samples.
                for (std::size_t r = 0; r < rowOutputs; ++r, index += period) {
                    float v[2];
                    value(t, index, v);
                    rowLeft_[r] = v[0];
                    rowRight_[r] = v[1];
                }
            }
            // Puts the lane's results back in time order, phases_ places apart. The gain is
            // applied in float before rounding, so a result that grows too large saturates instead
            // of wrapping.
            for (std::size_t r = 0, k = j; r < rowOutputs; ++r, k += std::size_t(phases_)) {
                dstLeft[written + k] = RoundSaturate(rowLeft_[r] * gain);
                if (stereo) dstRight[written + k] = RoundSaturate(rowRight_[r] * gain);
            }
        }
        written += n;
        time = after;
    }
    return written;
}

}  // namespace primitives
