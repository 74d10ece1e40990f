/*
 * Decides how many whole MP3 frames each movie frame gets by weighing the sound due by then
 * against the sound already sent. Next reads that running total and Sent raises it, so a caller
 * alternates the two; without Sent, the next block would plan the same sound again.
 */
#include "swf/SoundStreamPlan.h"

#include <string>

#include "swf/ErrorSWF.h"

namespace swf {

namespace {

// ceil(rate n / fps) in whole numbers: exact for every frame of any movie length.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return (a + b - 1) / b;
}

}  // namespace

int SoundRateCode(int sampleRate) {
    switch (sampleRate) {
        case 5512:
            return 0;
        case 11025:
            return 1;
        case 22050:
            return 2;
        case 44100:
            return 3;
        default:
            return -1;
    }
}

Mp3StreamPlan::Mp3StreamPlan(int sampleRate, int frameRate, int mp3FrameSamples, int latency)
    : sampleRate_(sampleRate),
      frameRate_(frameRate),
      frameSamples_(mp3FrameSamples),
      latency_(latency),
      rateCode_(SoundRateCode(sampleRate)) {
    if (rateCode_ < 0)
        throw ErrorSWF(
            L"A movie streams sound at 5512, 11025, 22050 or 44100 Hz, not " + std::to_wstring(sampleRate),
            VEX_WHERE("swf::Mp3StreamPlan::Mp3StreamPlan"));
    // Latency stops at 32,767 because LatencySeek narrows it to a signed 16-bit value.
    if (frameRate < 1 || frameRate > 255 || (mp3FrameSamples != 1152 && mp3FrameSamples != 576) ||
        latency < 0 || latency > 32767)
        throw ErrorSWF(L"Bad sound stream parameters", VEX_WHERE("swf::Mp3StreamPlan::Mp3StreamPlan"));
}

std::uint16_t Mp3StreamPlan::SamplesPerFrame() const {
    // The largest quotient, 44,100 at 1 frame per second, still fits 16 bits.
    return static_cast<std::uint16_t>(sampleRate_ / frameRate_);
}

Mp3StreamPlan::Block Mp3StreamPlan::Next() {
    const std::int64_t seek = latency_ + CeilDiv(sampleRate_ * block_, frameRate_) - sent_;
    // Samples that fill no whole MP3 frame stay unsent and come back in the next seek. At 44,100
    // Hz, 12 frames per second, 1,152 samples and no latency, block 0 gets 3675 / 1152 = 3 frames;
    // block 1 has seek 3675 - 3456 = 219 and gets 3 again; block 5 has seek 1095 and gets 4770 /
    // 1152 = 4.
    const std::int64_t frames = (seek + CeilDiv(sampleRate_, frameRate_)) / frameSamples_;
    ++block_;
    Block b;
    if (frames > 0) {
        b.frames = static_cast<int>(frames);
        b.seek = static_cast<int>(seek);
        b.sampleCount = b.frames * frameSamples_;
    }
    return b;
}

void Mp3StreamPlan::Sent(int frames) {
    if (frames > 0) sent_ += static_cast<std::int64_t>(frames) * frameSamples_;
}

}  // namespace swf
