/*
 * Checks a gain curve over time: how its points are edited, how it scales 16-bit samples, and how
 * it is compared and archived. Curve builds an envelope and ExpectPoints compares the stored
 * points in order. Applied works on a copy, calling Reset once with the format and then Apply
 * block by block, so the position carried between Apply calls decides which part of the curve a
 * block gets.
 */
#include "audio/VolumeEnvelope.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

VolumeEnvelope Curve(std::initializer_list<EnvelopePoint> points) {
    VolumeEnvelope e;
    for (const auto& p : points) e.AddPoint(p.time, p.gain);
    return e;
}

void ExpectPoints(const VolumeEnvelope& e, std::initializer_list<EnvelopePoint> expected) {
    // A size mismatch returns here, before the indexing below could run past the points; it leaves
    // this helper only, and the calling test goes on.
    ASSERT_EQ(e.Points().size(), expected.size());
    std::size_t i = 0;
    for (const auto& p : expected) {
        EXPECT_DOUBLE_EQ(e.Points()[i].time, p.time) << i;
        EXPECT_FLOAT_EQ(e.Points()[i].gain, p.gain) << i;
        ++i;
    }
}

// Applies the envelope to a copy of the samples in blocks of the given frame count.
std::vector<std::int16_t> Applied(VolumeEnvelope e, const PcmFormat& f, std::vector<std::int16_t> s,
                                  std::size_t blockFrames) {
    e.Reset(f);
    const std::size_t frames = s.size() / f.channels;
    for (std::size_t at = 0; at < frames; at += blockFrames) {
        const std::size_t n = std::min(blockFrames, frames - at);
        // Apply takes its length in bytes, so a block of 3 stereo frames is 12.
        e.Apply(s.data() + at * f.channels, n * f.blockAlign);
    }
    return s;
}

}  // namespace

TEST(VolumeEnvelope, SetPoint) {
    auto e = Curve({{0, 1}, {2, 1}, {4, 0}});
    e.SetPoint(2, 0.5f);   // inner point: replaced
    e.SetPoint(3, 0.25f);  // between points: inserted
    e.SetPoint(4, 0.75f);  // at the last point: a second point at the same time
    e.SetPoint(-1, 0.1f);  // before the curve: appended
    ExpectPoints(e, {{0, 1}, {2, 0.5f}, {3, 0.25f}, {4, 0}, {4, 0.75f}, {-1, 0.1f}});
}

TEST(VolumeEnvelope, SetGainRange) {
    VolumeEnvelope empty;
    empty.SetGainRange(2, 6, 0.3f, 0.5);
    // The ramps lie inside the range, from 2 to 2.5 and from 5.5 to 6. An empty curve counts as
    // gain 1 at both ends.
    ExpectPoints(empty, {{2, 1}, {2.5, 0.3f}, {5.5, 0.3f}, {6, 1}});

    // Inside a fade: the fade's values at both ends, points strictly inside dropped.
    auto fade = Curve({{0, 0}, {3, 0.9f}, {4, 0.2f}, {10, 1}});
    fade.SetGainRange(2, 8, 0.5f, 1.0);
    // The gain at 2 is 0.9 * 2 / 3 = 0.6, and at 8 it is 0.2 + 0.8 * 4 / 6 = 0.733. The point at 3
    // is the end of the new ramp, 2 + 1, in place of the old 0.9.
    ExpectPoints(fade, {{0, 0}, {2, 0.6f}, {3, 0.5f}, {7, 0.5f}, {8, 0.2f + 0.8f * 4 / 6}, {10, 1}});

    // Beyond the curve's end: the curve is cut after the first segment reached.
    auto shortCurve = Curve({{0, 1}, {1, 0.5f}});
    shortCurve.SetGainRange(0.5, 5, 0.2f, 0.5);
    // The new end point at 5 gets gain 1, not the old last gain of 0.5.
    ExpectPoints(shortCurve, {{0, 1}, {0.5, 0.75f}, {1.0, 0.2f}, {4.5, 0.2f}, {5, 1}});
}

TEST(VolumeEnvelope, ApplyFadeIsIndependentOfBlocks) {
    const PcmFormat mono(44100, false);
    auto fade = Curve({{0, 0}, {1, 1}});
    std::vector<std::int16_t> s(50000, 20000);
    auto whole = Applied(fade, mono, s, 50000);
    EXPECT_EQ(whole[0], 0);
    EXPECT_NEAR(whole[22050], 10000, 2);
    EXPECT_EQ(whole[44100], 20000);
    EXPECT_EQ(whole[49999], 20000);
    for (std::size_t block : {1u, 7u, 4096u}) EXPECT_EQ(Applied(fade, mono, s, block), whole) << block;
}

TEST(VolumeEnvelope, ApplyCases) {
    const PcmFormat stereo(1000, true);
    // Worked at 0.01 s: 1235 * 0.5 = 617.5 gives 618; the ramp from 2 to 4 has gain 2.02 and
    // clamps 40400 to 32767; a curve that ended at 0.005 s with gain 0 leaves 777 alone.
    struct Case {
        const char* name;
        VolumeEnvelope curve;
        std::int16_t in;
        std::int16_t atFrame10;  // frame 10 (0.01 s), both channels
    } cases[] = {
        {"empty", VolumeEnvelope{}, 1234, 1234},
        {"one point", Curve({{0, 0}}), 1234, 1234},
        {"unity", Curve({{0, 1}, {1, 1}}), -1235, -1235},
        {"half rounds to nearest", Curve({{0, 0.5f}, {1, 0.5f}}), 1235, 618},
        {"half of an odd negative", Curve({{0, 0.5f}, {1, 0.5f}}), -1235, -618},
        {"gain 2 does not wrap", Curve({{0, 2}, {1, 2}}), 20000, 32767},
        {"gain 3 does not wrap", Curve({{0, 3}, {1, 3}}), -12000, -32768},
        {"ramp above 2 saturates", Curve({{0, 2}, {1, 4}}), 20000, 32767},
        {"after the last point", Curve({{0, 0}, {0.005, 0}}), 777, 777},
        {"jump: zero-length segment", Curve({{0, 0}, {0.005, 0}, {0.005, 1}, {1, 1}}), 500, 500},
    };
    for (auto& c : cases) {
        std::vector<std::int16_t> s(40, c.in);
        auto out = Applied(c.curve, stereo, s, 3);
        EXPECT_EQ(out[20], c.atFrame10) << c.name;
        EXPECT_EQ(out[21], c.atFrame10) << c.name;
    }
}

TEST(VolumeEnvelope, EqualityIgnoresPlaybackState) {
    auto a = Curve({{0, 0}, {1, 1}});
    auto b = a;
    std::vector<std::int16_t> s(100, 5);
    b.Reset(PcmFormat(100, false));
    b.Apply(s.data(), 200);
    EXPECT_NE(a.Position(), b.Position());
    EXPECT_TRUE(a == b);
    b.SetPoint(0.5, 0.2f);
    EXPECT_FALSE(a == b);
}

TEST(VolumeEnvelope, ArchiveRoundTripAndHostileCount) {
    auto e = Curve({{0.25, 0.5f}, {1.5, 1.0f}});
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        ar << e;
    }
    // A 4-byte count and 12 bytes for each point make 28 for two.
    ASSERT_EQ(file.Data().size(), 4u + 2 * 12);
    file.Seek(0);
    VolumeEnvelope back;
    {
        CArchive ar(file, CArchive::load);
        ar >> back;
    }
    EXPECT_TRUE(back == e);

    // A count far beyond the bytes present is refused before allocating; nothing changes.
    CMemFile bad(std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0x0F, 1, 2, 3});
    CArchive ar(bad, CArchive::load);
    try {
        ar >> back;
        FAIL();
    } catch (const CArchiveException& x) {
        EXPECT_EQ(x.m_cause, CArchiveException::badClass);
    }
    // back still holds the curve loaded above, so a failed load leaves its target whole.
    EXPECT_TRUE(back == e);
}
