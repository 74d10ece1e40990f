/*
 * Checks the resampler by its output: level and length for constant input, purity of tones,
 * rejection of frequencies the output rate cannot carry, agreement between kernel tables, and
 * refusal of bad parameters. ResampleAll frames a generated signal with silence and runs it in one
 * call, and ThdPlusNoiseDb measures how far a result is from a pure sine. The signals are
 * computed, so no test needs data files.
 */
#include "platform/primitives/signal/PolyphaseResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using primitives::PolyphaseResampler;

namespace {

struct Run {
    std::vector<std::int16_t> out;
};

// Resamples a whole signal with silence before and after it, the way a stream is framed.
std::vector<std::int16_t> ResampleAll(PolyphaseResampler& r, const std::vector<std::int16_t>& in) {
    const int h = r.History();
    // An output reads up to History() samples either side of its index. With 128 of padding at
    // each end, the first output reads from index 1 and the last index below limit reads up to the
    // buffer's final sample.
    std::vector<std::int16_t> buffer(in.size() + 2 * std::size_t(h), 0);
    std::copy(in.begin(), in.end(), buffer.begin() + h);
    // Room for eight outputs per input; the steepest ratio used here, 8000 to 44100, needs about
    // 5.5.
    std::vector<std::int16_t> out(in.size() * 8 + 16);
    // Time starts at the first real sample, not at the padding, so output 0 lines up with input 0.
    PolyphaseResampler::Time t{h, 0};
    const std::int64_t limit = std::int64_t(in.size()) + h;
    std::size_t n = r.Resample(buffer.data(), limit, out.data(), t, 1.0f);
    out.resize(n);
    return out;
}

std::vector<std::int16_t> Sine(double hz, double rate, std::size_t n, double amplitude) {
    std::vector<std::int16_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::int16_t>(
            std::lrint(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / rate)));
    return v;
}

// Power of what is left after removing the best-fitting sine at hz (and DC), relative to
// the fitted sine's power, in dB: THD+N.
double ThdPlusNoiseDb(const std::vector<std::int16_t>& x, double hz, double rate, std::size_t skip) {
    // Sums for a least-squares fit of a * sin + b * cos. Fitting both terms finds the phase as
    // well, so a delay in the resampler does not count as distortion.
    double ss = 0, sc = 0, cc = 0, sx = 0, cx = 0;
    // Needs more than 2 * skip samples, since the subtraction is unsigned. The skipped ends hold
    // the filter's response to the surrounding silence.
    const std::size_t end = x.size() - skip;
    for (std::size_t i = skip; i < end; ++i) {
        double w = 2 * std::numbers::pi * hz * double(i) / rate;
        double s = std::sin(w), c = std::cos(w);
        ss += s * s, sc += s * c, cc += c * c, sx += s * x[i], cx += c * x[i];
    }
    // Solves the two normal equations by Cramer's rule; det is near zero if the range covers too
    // little of a period.
    double det = ss * cc - sc * sc;
    double a = (sx * cc - cx * sc) / det, b = (cx * ss - sx * sc) / det;
    double signal = 0, residual = 0;
    for (std::size_t i = skip; i < end; ++i) {
        double w = 2 * std::numbers::pi * hz * double(i) / rate;
        double fit = a * std::sin(w) + b * std::cos(w);
        signal += fit * fit;
        residual += (x[i] - fit) * (x[i] - fit);
    }
    // At -80 dB the residual has one hundred-millionth of the tone's power.
    return 10 * std::log10(residual / signal);
}

}  // namespace

TEST(PolyphaseResampler, ConstantStaysConstantAtEveryRatio) {
    // 44100 to 47999 reduces to 6300/6857 and 11025 to 32000 to 441/1280. Both exceed 1024 phases
    // and so test interpolated coefficients; the other ratios use exact phases.
    struct Case {
        std::uint32_t in, out;
    } cases[] = {{44100, 22050}, {22050, 44100}, {44100, 48000}, {48000, 44100},
                 {8000, 44100},  {44100, 44100}, {44100, 47999}, {11025, 32000}};
    for (const auto& c : cases) {
        PolyphaseResampler r(c.in, c.out);
        std::vector<std::int16_t> in(20000, 10000);
        auto out = ResampleAll(r, in);
        const double expected = double(in.size()) * c.out / c.in;
        EXPECT_NEAR(double(out.size()), expected, 1.0) << c.in << "->" << c.out;
        // Away from the edges (one filter length) every output is the constant.
        const std::size_t edge = std::size_t(256.0 * c.out / c.in) + 2;
        // For 44100 to 22050, edge is 128 + 2 = 130 outputs at each end.
        for (std::size_t i = edge; i + edge < out.size(); ++i)
            ASSERT_NEAR(out[i], 10000, 1) << c.in << "->" << c.out << " at " << i;
    }
}

TEST(PolyphaseResampler, HalvingKeepsToneCleanAndRejectsAlias) {
    PolyphaseResampler r(44100, 22050);
    auto clean = ResampleAll(r, Sine(1000, 44100, 44100, 29000));
    EXPECT_LT(ThdPlusNoiseDb(clean, 1000, 22050, 300), -80.0);

    // 15000 Hz is above 11025 Hz, half the output rate, and without the low-pass would fold to
    // 22050 - 15000 = 7050 Hz.
    PolyphaseResampler r2(44100, 22050);
    auto alias = ResampleAll(r2, Sine(15000, 44100, 44100, 29000));
    double power = 0;
    for (std::size_t i = 300; i + 300 < alias.size(); ++i) power += double(alias[i]) * alias[i];
    power /= double(alias.size() - 600);
    // A sine of amplitude A has mean power A * A / 2.
    const double inputPower = 29000.0 * 29000.0 / 2;
    EXPECT_LT(10 * std::log10(power / inputPower), -80.0);
}

TEST(PolyphaseResampler, ToneSurvivesUpsamplingAndOddRatios) {
    // The last ratio takes the interpolated path, so its error must stay under the same limit as
    // that of exact phases.
    for (auto [in, out] : {std::pair{22050u, 44100u}, {44100u, 48000u}, {44100u, 47999u}}) {
        PolyphaseResampler r(in, out);
        auto y = ResampleAll(r, Sine(1000, in, in, 29000));
        EXPECT_LT(ThdPlusNoiseDb(y, 1000, out, 600), -80.0) << in << "->" << out;
    }
}

// Every kernel table agrees with the scalar one within one step, and each table's stereo
// kernel gives each channel exactly what its single-channel one gives it.
TEST(PolyphaseResampler, KernelsAgree) {
    namespace signal = primitives::signal;
    for (auto [in, out] : {std::pair{44100u, 22050u}, {44100u, 48000u}, {44100u, 47999u}, {8000u, 44100u}}) {
        const auto left = Sine(3000, in, 8000, 32000), right = Sine(170, in, 8000, 20000);
        PolyphaseResampler reference(in, out, 256, 0.95, 9.0, signal::ScalarKernels());
        const auto ref = ResampleAll(reference, left);
        for (const signal::Kernels* k : signal::RunnableKernels()) {
            const char* name = primitives::IsaName(k->isa);
            PolyphaseResampler r(in, out, 256, 0.95, 9.0, *k);
            const auto mono = ResampleAll(r, left);
            ASSERT_EQ(mono.size(), ref.size()) << name;
            // One step of tolerance, because different summation orders and fused rounding can tip
            // a value across a rounding boundary.
            for (std::size_t i = 0; i < mono.size(); ++i) ASSERT_NEAR(mono[i], ref[i], 1) << name << " " << i;

            const int h = r.History();
            // Both vectors start zeroed, which gives the same silent padding as ResampleAll;
            // without it the comparison with mono would differ at the ends.
            std::vector<std::int16_t> bl(left.size() + 2 * std::size_t(h)), br(bl.size());
            std::copy(left.begin(), left.end(), bl.begin() + h);
            std::copy(right.begin(), right.end(), br.begin() + h);
            std::vector<std::int16_t> ol(left.size() * 8 + 16), orr(ol.size());
            PolyphaseResampler::Time t{h, 0};
            const std::int64_t limit = std::int64_t(left.size()) + h;
            const std::size_t n =
                r.ResampleStereo(bl.data(), br.data(), limit, ol.data(), orr.data(), t, 1.0f);
            ol.resize(n), orr.resize(n);
            // Exact equality, unlike the check against the scalar table: mono and stereo run the
            // same table and must sum in the same order.
            EXPECT_EQ(ol, mono) << name << " " << in << "->" << out;
            EXPECT_EQ(orr, ResampleAll(r, right)) << name << " " << in << "->" << out;
        }
    }
}

TEST(PolyphaseResampler, RefusesUnusableParameters) {
    EXPECT_THROW(PolyphaseResampler(0, 44100), std::invalid_argument);
    EXPECT_THROW(PolyphaseResampler(44100, 0), std::invalid_argument);
    // 100 is not a multiple of 32.
    EXPECT_THROW(PolyphaseResampler(44100, 22050, 100), std::invalid_argument);
}
