#pragma once
// A fixed-ratio polyphase resampler for 16-bit samples: a Kaiser-windowed sinc low-pass
// of a given length (taps, in input samples), roll-off (fraction of the lower Nyquist
// frequency where the pass band ends) and Kaiser alpha. When the reduced ratio has at most
// kMaxExactPhases phases every output uses its exact phase; otherwise the output is
// interpolated linearly between two of kInterpolatedPhases tabulated phases.
//
// Time is kept exactly as an input sample index and a phase (a fraction of a sample with
// denominator Phases()), so the output does not depend on how the input is cut into calls.
// Owns its coefficient table and a small conversion buffer; allocates nothing after
// construction. One object serves one channel at a time (not thread-safe).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/primitives/signal/SignalKernels.h"

namespace primitives {

class PolyphaseResampler {
  public:
    static constexpr std::uint64_t kMaxExactPhases = 1024;
    static constexpr std::uint64_t kInterpolatedPhases = 1024;

    // Position of the next output: input sample index + phase / Phases().
    struct Time {
        std::int64_t index = 0;
        std::uint64_t phase = 0;
        double Seconds(std::uint64_t phases) const { return double(index) + double(phase) / double(phases); }
    };

    // Rates in Hz, both above 0; length a multiple of 32 (at least 32). Throws
    // std::invalid_argument otherwise. The kernels are the active table unless a test
    // names another.
    PolyphaseResampler(std::uint32_t inRate, std::uint32_t outRate, int length = 256, double rolloff = 0.95,
                       double alpha = 9.0, const signal::Kernels& kernels = signal::ActiveKernels());

    int Length() const { return length_; }
    // Samples of history an output needs before its index (Length() / 2).
    int History() const { return length_ / 2; }
    std::uint64_t Phases() const { return phases_; }

    // Writes one output for every time whose index is below limit and advances time by
    // inRate / outRate input samples per output. The output at index i reads
    // src[i - History() + 1] to src[i + History()]; the caller keeps those in the buffer
    // (time.index >= History() and limit + History() <= samples in src). Results are
    // multiplied by gain, rounded to nearest and saturated. Returns outputs written.
    std::size_t Resample(const std::int16_t* src, std::int64_t limit, std::int16_t* dst, Time& time,
                         float gain);

    // Two channels with the same time at once (each coefficient is read once for both);
    // the same results as two Resample calls.
    std::size_t ResampleStereo(const std::int16_t* left, const std::int16_t* right, std::int64_t limit,
                               std::int16_t* dstLeft, std::int16_t* dstRight, Time& time, float gain);

  private:
    std::size_t RunChannels(const std::int16_t* left, const std::int16_t* right, std::int64_t limit,
                            std::int16_t* dstLeft, std::int16_t* dstRight, Time& time, float gain);
    void Advance(Time& time) const;
    void BuildTable(double cutoff, double alpha);

    int length_;
    std::uint64_t phases_;             // denominator of Time::phase
    std::uint64_t stepIndex_;          // whole input samples per output
    std::uint64_t stepPhase_;          // and the remaining fraction, over phases_
    bool exact_;                       // one table row per phase, else interpolation
    std::uint64_t tableRows_;          // rows in coefficients_ (exact: phases_; else kInterpolatedPhases + 1)
    std::vector<float> coefficients_;  // tableRows_ x length_
    std::vector<float> converted_;     // input converted to float, one chunk at a time
    std::vector<float> converted2_;    // the second channel's, for stereo
    std::vector<float> rowLeft_, rowRight_;  // one coefficient row's outputs
    const signal::Kernels* kernels_;
};

}  // namespace primitives
