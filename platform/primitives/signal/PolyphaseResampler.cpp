#include "platform/primitives/signal/PolyphaseResampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <stdexcept>

#include "platform/primitives/CpuFeatures.h"
#include "platform/primitives/signal/SignalKernels.h"
#include "platform/primitives/signal/SignalVector.h"

namespace primitives {

namespace scalar {
float Dot32f(const float* a, const float* b, std::size_t count) {
    float total = 0.0f;
    for (std::size_t i = 0; i < count; ++i) total += a[i] * b[i];
    return total;
}
void Dot2x32f(const float* c, const float* a, const float* b, std::size_t count, float* out) {
    out[0] = Dot32f(c, a, count);
    out[1] = Dot32f(c, b, count);
}
void FirRow(const float* c, std::size_t taps, const float* a, std::size_t stride, std::size_t count,
            float* out) {
    for (std::size_t r = 0; r < count; ++r) out[r] = Dot32f(c, a + r * stride, taps);
}
void FirRow2(const float* c, std::size_t taps, const float* a, const float* b, std::size_t stride,
             std::size_t count, float* outA, float* outB) {
    for (std::size_t r = 0; r < count; ++r) {
        outA[r] = Dot32f(c, a + r * stride, taps);
        outB[r] = Dot32f(c, b + r * stride, taps);
    }
}
}  // namespace scalar

#if defined(__x86_64__)
namespace sse2 {
void Dot2x32f(const float* c, const float* a, const float* b, std::size_t count, float* out) {
    out[0] = Dot32f(c, a, count);
    out[1] = Dot32f(c, b, count);
}
}  // namespace sse2
#endif

namespace {

constexpr std::int64_t kChunk = 2048;  // outputs' index span converted to float at once

double BesselI0(double x) {
    double sum = 1.0, term = 1.0;
    const double q = x * x / 4.0;
    for (int k = 1; k < 200; ++k) {
        term *= q / (double(k) * double(k));
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

std::int16_t RoundSaturate(float v) {
    if (!(v > -32768.5f)) return v != v ? 0 : -32768;
    if (v >= 32767.5f) return 32767;
    return static_cast<std::int16_t>(std::lrintf(v));
}

}  // namespace

PolyphaseResampler::PolyphaseResampler(std::uint32_t inRate, std::uint32_t outRate, int length,
                                       double rolloff, double alpha)
    : length_(length) {
    if (inRate == 0 || outRate == 0) throw std::invalid_argument("PolyphaseResampler: rate of 0");
    if (length < 32 || length % 32 != 0) throw std::invalid_argument("PolyphaseResampler: bad filter length");
    if (!(rolloff > 0.0 && rolloff <= 1.0)) throw std::invalid_argument("PolyphaseResampler: bad roll-off");
    const std::uint64_t g = std::gcd(inRate, outRate);
    const std::uint64_t in = inRate / g, out = outRate / g;
    phases_ = out;
    stepIndex_ = in / out;
    stepPhase_ = in % out;
    exact_ = phases_ <= kMaxExactPhases;
    tableRows_ = exact_ ? phases_ : kInterpolatedPhases + 1;
    // Downsampling narrows the pass band to the output's Nyquist frequency.
    const double cutoff = rolloff * std::min(1.0, double(outRate) / double(inRate));
    BuildTable(cutoff, alpha);
    converted_.resize(std::size_t(kChunk + length_));
    converted2_.resize(std::size_t(kChunk + length_));

    rowLeft_.resize(kChunk + 1);
    rowRight_.resize(kChunk + 1);
    dot_ = &scalar::Dot32f;
    dot2_ = &scalar::Dot2x32f;
    kernels_ = {&scalar::FirRow, &scalar::FirRow2};
    scalarKernels_ = kernels_;
#if defined(__x86_64__)
    if (Cpu().sse2) dot_ = &sse2::Dot32f, dot2_ = &sse2::Dot2x32f;
    if (Cpu().avx2 && Cpu().fma) {
        dot_ = &avx2::Dot32f, dot2_ = &avx2::Dot2x32f;
        kernels_ = {&avx2::FirRow, &avx2::FirRow2};
    }
#endif
}

void PolyphaseResampler::BuildTable(double cutoff, double alpha) {
    const int half = length_ / 2;
    const double i0Alpha = BesselI0(alpha);
    coefficients_.assign(std::size_t(tableRows_) * std::size_t(length_), 0.0f);
    const double rowDenominator = exact_ ? double(phases_) : double(kInterpolatedPhases);
    std::vector<double> row(static_cast<std::size_t>(length_));
    for (std::uint64_t r = 0; r < tableRows_; ++r) {
        const double fraction = double(r) / rowDenominator;
        double sum = 0.0;
        for (int j = 0; j < length_; ++j) {
            // Distance from the output time to input sample (index - half + 1 + j).
            const double x = double(j - half + 1) - fraction;
            const double ratio = x / double(half);
            const double window =
                ratio * ratio >= 1.0 ? 0.0 : BesselI0(alpha * std::sqrt(1.0 - ratio * ratio)) / i0Alpha;
            const double arg = std::numbers::pi * cutoff * x;
            const double sinc = x == 0.0 ? 1.0 : std::sin(arg) / arg;
            row[std::size_t(j)] = cutoff * sinc * window;
            sum += row[std::size_t(j)];
        }
        // Every phase passes DC at exactly unity, so a constant stays constant.
        float* dst = coefficients_.data() + r * std::size_t(length_);
        for (int j = 0; j < length_; ++j) dst[j] = float(row[std::size_t(j)] / sum);
    }
}

std::size_t PolyphaseResampler::Resample(const std::int16_t* src, std::int64_t limit, std::int16_t* dst,
                                         Time& time, float gain) {
    return Run(src, limit, dst, time, gain, dot_);
}

std::size_t PolyphaseResampler::ResampleScalar(const std::int16_t* src, std::int64_t limit, std::int16_t* dst,
                                               Time& time, float gain) {
    return Run(src, limit, dst, time, gain, &scalar::Dot32f);
}

std::size_t PolyphaseResampler::ResampleStereo(const std::int16_t* left, const std::int16_t* right,
                                               std::int64_t limit, std::int16_t* dstLeft,
                                               std::int16_t* dstRight, Time& time, float gain) {
    return RunStereo(left, right, limit, dstLeft, dstRight, time, gain, dot2_);
}

std::size_t PolyphaseResampler::ResampleStereoScalar(const std::int16_t* left, const std::int16_t* right,
                                                     std::int64_t limit, std::int16_t* dstLeft,
                                                     std::int16_t* dstRight, Time& time, float gain) {
    return RunStereo(left, right, limit, dstLeft, dstRight, time, gain, &scalar::Dot2x32f);
}

void PolyphaseResampler::Advance(Time& time) const {
    time.index += std::int64_t(stepIndex_);
    time.phase += stepPhase_;
    if (time.phase >= phases_) {
        time.phase -= phases_;
        ++time.index;
    }
}

// Outputs are computed phase by phase within a chunk: every phases_-th output shares its
// coefficient row, which so stays in the first-level cache. Each output's value does not
// depend on the order.
std::size_t PolyphaseResampler::Run(const std::int16_t* src, std::int64_t limit, std::int16_t* dst,
                                    Time& time, float gain, DotFunction dot) {
    const Kernels chosen = kernels_;
    if (dot == &scalar::Dot32f) kernels_ = scalarKernels_;
    const std::size_t n = RunChannels(src, nullptr, limit, dst, nullptr, time, gain, dot, nullptr);
    kernels_ = chosen;
    return n;
}

std::size_t PolyphaseResampler::RunStereo(const std::int16_t* left, const std::int16_t* right,
                                          std::int64_t limit, std::int16_t* dstLeft, std::int16_t* dstRight,
                                          Time& time, float gain, Dot2Function dot2) {
    const Kernels chosen = kernels_;
    if (dot2 == &scalar::Dot2x32f) kernels_ = scalarKernels_;
    const std::size_t n = RunChannels(left, right, limit, dstLeft, dstRight, time, gain, nullptr, dot2);
    kernels_ = chosen;
    return n;
}

std::size_t PolyphaseResampler::RunChannels(const std::int16_t* left, const std::int16_t* right,
                                            std::int64_t limit, std::int16_t* dstLeft, std::int16_t* dstRight,
                                            Time& time, float gain, DotFunction dot, Dot2Function dot2) {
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
        const std::size_t count = std::size_t(end - first) + taps - 1;
        Convert16s32f(left + from, converted_.data(), count);
        if (stereo) Convert16s32f(right + from, converted2_.data(), count);
        Time after = time;
        std::size_t n = 0;
        while (after.index < end) Advance(after), ++n;

        auto value = [&](const Time& t, std::int64_t index, float* v) {
            const float* a = converted_.data() + (index - first);
            const float* b = converted2_.data() + (index - first);
            if (exact_) {
                const float* c = coefficients_.data() + t.phase * taps;
                if (stereo)
                    dot2(c, a, b, taps, v);
                else
                    v[0] = dot(c, a, taps);
                return;
            }
            const double position = double(t.phase) * double(kInterpolatedPhases) / double(phases_);
            const std::uint64_t row =
                std::min<std::uint64_t>(std::uint64_t(position), kInterpolatedPhases - 1);
            const float f = float(position - double(row));
            const float* c0 = coefficients_.data() + row * taps;
            const float* c1 = c0 + taps;
            float w[2];
            if (stereo) {
                dot2(c0, a, b, taps, v);
                dot2(c1, a, b, taps, w);
                v[1] += (w[1] - v[1]) * f;
            } else {
                v[0] = dot(c0, a, taps);
                w[0] = dot(c1, a, taps);
            }
            v[0] += (w[0] - v[0]) * f;
        };

        Time t = time;
        const std::size_t lanes = std::size_t(std::min<std::uint64_t>(phases_, n));
        for (std::size_t j = 0; j < lanes; ++j, Advance(t)) {
            const std::size_t rowOutputs = (n - j + std::size_t(phases_) - 1) / std::size_t(phases_);
            if (exact_) {
                // One coefficient row for every phases_-th output of the chunk.
                const float* c = coefficients_.data() + t.phase * taps;
                const float* a = converted_.data() + (t.index - first);
                if (stereo)
                    kernels_.row2(c, taps, a, converted2_.data() + (t.index - first), std::size_t(period),
                                  rowOutputs, rowLeft_.data(), rowRight_.data());
                else
                    kernels_.row(c, taps, a, std::size_t(period), rowOutputs, rowLeft_.data());
            } else {
                std::int64_t index = t.index;
                for (std::size_t r = 0; r < rowOutputs; ++r, index += period) {
                    float v[2];
                    value(t, index, v);
                    rowLeft_[r] = v[0];
                    rowRight_[r] = v[1];
                }
            }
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
