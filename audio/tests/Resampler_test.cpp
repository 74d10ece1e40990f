/*
 * Tests the sample-rate and channel converter on synthetic 16-bit audio. Convert builds a new
 * converter, feeds it the input in pieces of a chosen size, flushes it and joins the outputs, so a
 * test can vary the cutting alone. Expected results come from arithmetic on the formats or from a
 * second conversion of the same input. Sizes count single 16-bit values, not frames, so a stereo
 * frame takes two.
 */
#include "audio/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// A fixed seed repeats the same samples. Values stay within 12000, so filter overshoot has room
// before it would clip at 32767.
std::vector<std::int16_t> Noise(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(-12000, 12000);
    std::vector<std::int16_t> v(n);
    for (auto& s : v) s = std::int16_t(d(rng));
    return v;
}

// Feeds the values in calls of the given size, then flushes.
std::vector<std::int16_t> Convert(const PcmFormat& in, const PcmFormat& out,
                                  const std::vector<std::int16_t>& x, std::size_t call) {
    Resampler r(in, out);
    std::vector<std::int16_t> y;
    std::vector<std::int16_t> buf(r.MaxOutputValues(call));
    for (std::size_t at = 0; at < x.size(); at += call) {
        const std::size_t n = std::min(call, x.size() - at);
        const std::size_t m = r.Process(x.data() + at, buf.data(), n);
        EXPECT_LE(m, buf.size());
        y.insert(y.end(), buf.begin(), buf.begin() + std::ptrdiff_t(m));
    }
    buf.resize(r.MaxOutputValues(0));
    // The flush must follow the last Process call, since it ends the stream and hands over the
    // output still held back.
    const std::size_t m = r.Flush(buf.data());
    y.insert(y.end(), buf.begin(), buf.begin() + std::ptrdiff_t(m));
    return y;
}

}  // namespace

TEST(Resampler, OutputDoesNotDependOnHowInputIsCut) {
    struct Case {
        PcmFormat in, out;
    } cases[] = {{PcmFormat(44100, true), PcmFormat(22050, true)},
                 {PcmFormat(22050, false), PcmFormat(44100, true)},
                 {PcmFormat(44100, true), PcmFormat(48000, false)},
                 {PcmFormat(32000, false), PcmFormat(44100, false)}};
    for (const auto& c : cases) {
        // Stereo input has 16384 + 40000 = 56384 values, or 28192 whole frames.
        const auto x = Noise(16384 + 20000 * c.in.channels, 3);
        const auto whole = Convert(c.in, c.out, x, x.size());
        for (std::size_t call :
             {std::size_t(c.in.channels), std::size_t(1001 * c.in.channels), std::size_t(16384)})
            EXPECT_EQ(Convert(c.in, c.out, x, call), whole)
                << c.in.sampleRate << "->" << c.out.sampleRate << " " << call;
        // Every input frame has its output, the last ones included.
        const double frames = double(x.size() / c.in.channels) * c.out.sampleRate / c.in.sampleRate;
        // One frame of slack covers ratios that do not divide evenly: 28192 frames from 44100 to
        // 48000 Hz make 30685.17.
        EXPECT_NEAR(double(whole.size() / c.out.channels), frames, 1.0);
    }
}

TEST(Resampler, ChannelHandling) {
    // Stereo to mono at the same rate: the rounded half-sum of the two filtered channels.
    const PcmFormat stereo(44100, true), mono(44100, false);
    std::vector<std::int16_t> lr(2 * 5000);
    for (std::size_t i = 0; i < 5000; ++i) lr[2 * i] = 1001, lr[2 * i + 1] = 2000;
    auto m = Convert(stereo, mono, lr, lr.size());
    ASSERT_EQ(m.size(), 5000u);
    // The middle frame lies far from the start and the end, where the filter would reach past the
    // input.
    EXPECT_EQ(m[2500], 1500);  // (1001 + 2000) / 2 = 1500.5 -> 1500 (ties to even)

    // Mono to stereo upsampling: equal left and right, twice the frames.
    auto x = Noise(8000, 9);
    auto s = Convert(PcmFormat(22050, false), PcmFormat(44100, true), x, 777);
    ASSERT_EQ(s.size(), 4 * x.size());
    for (std::size_t i = 0; i < s.size(); i += 2) ASSERT_EQ(s[i], s[i + 1]) << i;

    // An empty call may pass a null input and delivers nothing.
    Resampler r(stereo, mono);
    std::int16_t out[4];
    EXPECT_EQ(r.Process(nullptr, out, 0), 0u);
}

TEST(Resampler, FirstOutputIsFirstInputAndLastIsKept) {
    // An impulse at the first and at the last input frame appears at the matching output
    // frames at 1:1 and 1:2.
    for (std::uint32_t outRate : {44100u, 88200u}) {
        std::vector<std::int16_t> x(3000, 0);
        x.front() = 20000;
        x.back() = 20000;
        auto y = Convert(PcmFormat(44100, false), PcmFormat(outRate, false), x, 512);
        const std::size_t factor = outRate / 44100;
        ASSERT_EQ(y.size(), x.size() * factor);
        // Index of the largest value in the range; the strict comparison keeps the first of
        // equals.
        auto peak = [&](std::size_t from, std::size_t to) {
            std::size_t best = from;
            for (std::size_t i = from; i < to; ++i)
                if (y[i] > y[best]) best = i;
            return best;
        };
        EXPECT_EQ(peak(0, 100), 0u);
        // At 1:2 the last input frame, 2999, peaks at output frame 5998, with one more frame after
        // it.
        EXPECT_EQ(peak(y.size() - 100, y.size()), (x.size() - 1) * factor);
    }
}

TEST(Resampler, RefusesUnsupportedFormats) {
    PcmFormat wide(44100, true);
    // The constructor's flag chooses between mono and stereo, so three channels are set by hand.
    wide.channels = 3;
    EXPECT_THROW(Resampler(wide, PcmFormat(44100, true)), std::invalid_argument);
    // 384000 to 4000 Hz is a 96:1 reduction.
    EXPECT_THROW(Resampler(PcmFormat(384000, true), PcmFormat(4000, true)), std::invalid_argument);
}
