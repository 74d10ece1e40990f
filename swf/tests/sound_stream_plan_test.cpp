// The streamed MP3 plan: which MP3 frames each movie frame carries, with its seek.

#include <gtest/gtest.h>

#include <cmath>

#include "swf/ErrorSWF.h"
#include "swf/SoundStreamPlan.h"

namespace swf {
namespace {

// The movie builder's stream: 30 fps, 44,100 Hz, 1,152-sample frames, latency 333.
TEST(Mp3StreamPlan, BuilderStreamAt30Fps) {
    Mp3StreamPlan plan(44100, 30, 1152, 333);
    EXPECT_EQ(plan.RateCode(), 3);
    EXPECT_EQ(plan.SamplesPerFrame(), 1470);
    EXPECT_EQ(plan.LatencySeek(), 333);
    const int frames[] = {1, 1, 2, 1, 1, 1, 2, 1};
    const int seeks[] = {333, 651, 969, 135, 453, 771, 1089, 255};
    for (int n = 0; n < 8; ++n) {
        const Mp3StreamPlan::Block b = plan.Next();
        EXPECT_EQ(b.frames, frames[n]) << "block " << n;
        EXPECT_EQ(b.seek, seeks[n]) << "block " << n;
        EXPECT_EQ(b.sampleCount, 1152 * frames[n]) << "block " << n;
        plan.Sent(b.frames);
    }
    EXPECT_EQ(plan.BlocksPlanned(), 8);
}

// Over a long stream every block starts within one movie frame of its frame and the sound
// sent never runs more than a frame ahead; frames with nothing to send carry no block.
TEST(Mp3StreamPlan, KeepsTheSoundWithTheFrames) {
    struct Case {
        int rate, samplesPerFrame, fps, latency;
    } cases[] = {{22050, 576, 1, 0},  {11025, 576, 12, 0},   {44100, 1152, 25, 0},
                 {22050, 576, 60, 0}, {44100, 1152, 7, 333}, {5512, 576, 30, 0}};
    for (const Case& c : cases) {
        Mp3StreamPlan plan(c.rate, c.fps, c.samplesPerFrame, c.latency);
        std::int64_t sent = 0;
        int empty = 0;
        for (int n = 0; n < 5000; ++n) {
            const Mp3StreamPlan::Block b = plan.Next();
            const std::int64_t frameStart = c.latency + (std::int64_t{c.rate} * n + c.fps - 1) / c.fps;
            const std::int64_t perFrame = (std::int64_t{c.rate} + c.fps - 1) / c.fps;
            if (b.frames == 0) {
                ++empty;
                EXPECT_LT(frameStart + perFrame - sent, c.samplesPerFrame) << "an MP3 frame was due";
                continue;
            }
            EXPECT_EQ(b.seek, frameStart - sent) << c.rate << "/" << c.fps << " block " << n;
            EXPECT_GE(b.seek, -1) << c.rate << "/" << c.fps << " block " << n;
            sent += b.sampleCount;
            EXPECT_LE(sent, frameStart + perFrame) << c.rate << "/" << c.fps << " block " << n;
            plan.Sent(b.frames);
        }
        // After 5,000 frames the sound sent is within one MP3 frame of the pictures.
        const double pictures = c.latency + 5000.0 * c.rate / c.fps;
        EXPECT_NEAR(static_cast<double>(sent), pictures, c.samplesPerFrame) << c.rate << "/" << c.fps;
        if (c.fps * c.samplesPerFrame > c.rate) {
            EXPECT_GT(empty, 0) << c.rate << "/" << c.fps;
        }
    }
}

// At the end of the sound the caller sends fewer frames than planned; the plan goes on
// from what was sent.
TEST(Mp3StreamPlan, FollowsWhatWasSent) {
    Mp3StreamPlan plan(11025, 12, 576, 0);
    const int frames[] = {1, 2, 1, 2};
    const int seeks[] = {0, 343, 110, 453};
    for (int n = 0; n < 4; ++n) {
        const auto b = plan.Next();
        EXPECT_EQ(b.frames, frames[n]);
        EXPECT_EQ(b.seek, seeks[n]);
        plan.Sent(b.frames);
    }
    Mp3StreamPlan cut(11025, 12, 576, 0);
    cut.Sent(cut.Next().frames);
    EXPECT_EQ(cut.Next().frames, 2);
    cut.Sent(1);  // the sound ended one frame short
    EXPECT_EQ(cut.Next().seek, 1838 - 1152) << "the seek counts the samples really sent";
}

TEST(Mp3StreamPlan, RefusesWhatAMovieCannotStream) {
    EXPECT_EQ(SoundRateCode(5512), 0);
    EXPECT_EQ(SoundRateCode(11025), 1);
    EXPECT_EQ(SoundRateCode(22050), 2);
    EXPECT_EQ(SoundRateCode(44100), 3);
    EXPECT_EQ(SoundRateCode(48000), -1);
    const struct {
        int rate, fps, samples, latency;
    } bad[] = {{48000, 30, 1152, 0}, {44100, 0, 1152, 0},   {44100, 256, 1152, 0},
               {44100, 30, 1000, 0}, {44100, 30, 1152, -1}, {44100, 30, 1152, 40000}};
    for (const auto& b : bad) EXPECT_THROW(Mp3StreamPlan(b.rate, b.fps, b.samples, b.latency), ErrorSWF);
}

}  // namespace
}  // namespace swf
