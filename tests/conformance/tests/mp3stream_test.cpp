// pics2swf's MP3 reading and stream plan on frames made here: which bytes are frames, and
// which MP3 frames each movie frame carries.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "tools/pics2swf/Mp3Stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One MPEG-2 Layer III frame, 22,050 Hz, 32 kbit/s, mono: 72000 * 32 / 22050 = 104 bytes.
Bytes Frame(std::uint8_t fill, const char* tag = nullptr) {
    Bytes f(104, fill);
    const std::uint8_t header[] = {0xFF, 0xF3, 0x40, 0xC4};  // no CRC, bit rate index 4, mono
    std::memcpy(f.data(), header, 4);
    if (tag) std::memcpy(f.data() + 4 + 9, tag, 4);  // after the side information
    return f;
}

void Append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

TEST(Mp3Stream, FramesBetweenTags) {
    Bytes file = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 5, 1, 2, 3, 4, 5};  // ID3v2 with 5 bytes
    Append(file, Frame(0, "Info"));
    for (int i = 0; i < 3; ++i) Append(file, Frame(0x11 * (i + 1)));
    Bytes cut = Frame(0x77);
    cut.resize(50);
    struct Case {
        const char* name;
        Bytes tail;
    } cases[] = {{"plain", {}}, {"ID3v1", Bytes(128, 0)}, {"cut short", cut}};
    std::memcpy(cases[1].tail.data(), "TAG", 3);
    for (const auto& c : cases) {
        Bytes bytes = file;
        Append(bytes, c.tail);
        const Mp3Stream s = ScanMp3(bytes.data(), bytes.size());
        EXPECT_EQ(s.sampleRate, 22050) << c.name;
        EXPECT_FALSE(s.stereo) << c.name;
        EXPECT_EQ(s.samplesPerFrame, 576) << c.name;
        EXPECT_EQ(s.start, 15u + 104) << c.name << ": the Info frame is skipped";
        EXPECT_EQ(s.frameEnds, (std::vector<std::size_t>{15 + 2 * 104, 15 + 3 * 104, 15 + 4 * 104}))
            << c.name;
    }
}

TEST(Mp3Stream, RefusesWhatIsNotOneMp3Stream) {
    Bytes stereo = Frame(0);
    stereo[3] = 0x44;  // joint stereo
    Bytes layer2 = Frame(0);
    layer2[1] = 0xF5;
    Bytes free = Frame(0);
    free[2] = 0x00;
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"channels change", Frame(0)},
        {"layer II", layer2},
        {"free format", free},
        {"garbage between frames", Frame(0)},
        {"tag only", Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0}},
        {"tag past the end", Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 1, 0}},
    };
    Append(cases[2].bytes, stereo);
    cases[5].bytes.push_back(0);
    Append(cases[5].bytes, Frame(0));
    for (const auto& c : cases)
        EXPECT_THROW(ScanMp3(c.bytes.data(), c.bytes.size()), std::runtime_error) << c.name;
}

TEST(Mp3Stream, PlanKeepsTheSoundWithTheFrames) {
    struct Case {
        int rate, samplesPerFrame, frames, fps;
    } cases[] = {{22050, 576, 115, 1}, {11025, 576, 40, 12}, {44100, 1152, 200, 25}, {22050, 576, 30, 60}};
    for (const auto& c : cases) {
        Mp3Stream s;
        s.sampleRate = c.rate;
        s.samplesPerFrame = c.samplesPerFrame;
        for (int i = 1; i <= c.frames; ++i) s.frameEnds.push_back(i * 100);
        const auto plan = PlanStreamBlocks(s, c.fps);
        const double p = double(c.rate) / c.fps;
        std::size_t next = 0;
        long long sent = 0;
        for (std::size_t k = 0; k < plan.size(); ++k) {
            const StreamBlock& b = plan[k];
            if (!b.frames) continue;
            EXPECT_EQ(b.firstFrame, next);
            EXPECT_EQ(b.sampleCount, c.samplesPerFrame * int(b.frames));
            EXPECT_EQ(b.seekSamples, std::ceil(p * k) - sent) << "frame " << k;
            // A block never starts after its frame, nor reaches beyond the frame's end.
            EXPECT_GE(b.seekSamples, 0) << "frame " << k;
            EXPECT_LE(sent + b.sampleCount, std::ceil(p * k) + std::ceil(p)) << "frame " << k;
            next += b.frames;
            sent += b.sampleCount;
        }
        EXPECT_EQ(next, s.frameEnds.size()) << c.rate << "/" << c.fps;
        ASSERT_FALSE(plan.empty());
        EXPECT_GT(plan.back().frames, 0u) << "the plan ends with the last block";
        EXPECT_LE(plan.size(), std::size_t(std::ceil(c.frames * c.samplesPerFrame / p)) + 1);
    }
    // 11,025 Hz at 12 frames per second: 918.75 samples per movie frame.
    Mp3Stream s;
    s.sampleRate = 11025;
    s.samplesPerFrame = 576;
    for (int i = 1; i <= 6; ++i) s.frameEnds.push_back(i * 100);
    const auto plan = PlanStreamBlocks(s, 12);
    const std::size_t frames[] = {1, 2, 1, 2};
    const int seeks[] = {0, 343, 110, 453};
    ASSERT_EQ(plan.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(plan[k].frames, frames[k]) << k;
        EXPECT_EQ(plan[k].seekSamples, seeks[k]) << k;
    }
}

}  // namespace
