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
}  // namespace scalar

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

PolyphaseResampler::PolyphaseResampler(std::uint32_t inRate, std::uint32_t outRate, int length, double rolloff,
                                       double alpha)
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

    dot_ = &scalar::Dot32f;
#if defined(__x86_64__)
    if (Cpu().sse2) dot_ = &sse2::Dot32f;
    if (Cpu().avx2 && Cpu().fma) dot_ = &avx2::Dot32f;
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
            const double window = ratio * ratio >= 1.0 ? 0.0 : BesselI0(alpha * std::sqrt(1.0 - ratio * ratio)) / i0Alpha;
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

std::size_t PolyphaseResampler::Run(const std::int16_t* src, std::int64_t limit, std::int16_t* dst, Time& time,
                                    float gain, DotFunction dot) {
    const int half = length_ / 2;
    const std::size_t taps = std::size_t(length_);
    std::size_t written = 0;
    while (time.index < limit) {
        // Convert the inputs of the next chunk of output indices once.
        const std::int64_t first = time.index;
        const std::int64_t end = std::min(limit, first + kChunk);
        const std::int64_t from = first - half + 1;
        Convert16s32f(src + from, converted_.data(), std::size_t(end - first) + taps - 1);
        while (time.index < end) {
            const float* window = converted_.data() + (time.index - first);
            float value;
            if (exact_) {
                value = dot(coefficients_.data() + time.phase * taps, window, taps);
            } else {
                const double position = double(time.phase) * double(kInterpolatedPhases) / double(phases_);
                const std::uint64_t row = std::min<std::uint64_t>(std::uint64_t(position), kInterpolatedPhases - 1);
                const float f = float(position - double(row));
                const float a = dot(coefficients_.data() + row * taps, window, taps);
                const float b = dot(coefficients_.data() + (row + 1) * taps, window, taps);
                value = a + (b - a) * f;
            }
            dst[written++] = RoundSaturate(value * gain);
            time.index += std::int64_t(stepIndex_);
            time.phase += stepPhase_;
            if (time.phase >= phases_) {
                time.phase -= phases_;
                ++time.index;
            }
        }
    }
    return written;
}

}  // namespace primitives
