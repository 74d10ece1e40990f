#pragma once
// The plan of a streamed MP3 sound track: the values of its SoundStreamHead2 and, movie
// frame by movie frame, how many whole MP3 frames the frame's SoundStreamBlock carries and
// its seek value, so that the player keeps the pictures in step with the sound.
//
// With p = sample rate / frame rate samples per movie frame, F samples per MP3 frame and
// L samples of latency, the block of movie frame n (from 0) has the seek
//   seek = L + ceil(p n) - samples sent so far
// and carries g = (seek + ceil(p)) / F MP3 frames (integer division; none when g <= 0).
// All sample counts are per channel.

#include <cstdint>

namespace swf {

class Mp3StreamPlan {
  public:
    struct Block {
        int frames = 0;       // MP3 frames the block should carry; 0: no sound in this frame
        int seek = 0;         // samples of the block that lie before its movie frame
        int sampleCount = 0;  // frames x samples per MP3 frame
    };

    // sampleRate in Hz (5,512, 11,025, 22,050 or 44,100: what a movie streams), frameRate
    // in whole frames per second (1 to 255), mp3FrameSamples 1,152 (MPEG-1) or 576
    // (MPEG-2 and 2.5), latency in samples (0 to 32,767). Throws ErrorSWF for values
    // outside those.
    Mp3StreamPlan(int sampleRate, int frameRate, int mp3FrameSamples, int latency);

    // The SoundStreamHead2 values: the rate code (0 to 3), samples per movie frame (the
    // sample rate over the frame rate, truncated) and the latency seek.
    int RateCode() const { return rateCode_; }
    std::uint16_t SamplesPerFrame() const;
    std::int16_t LatencySeek() const { return static_cast<std::int16_t>(latency_); }

    // The block of the next movie frame. Call Sent with the frames it really carried (fewer
    // at the end of the sound) before asking for the following block.
    Block Next();
    void Sent(int frames);
    // Movie frames planned so far.
    int BlocksPlanned() const { return static_cast<int>(block_); }

  private:
    int sampleRate_;
    int frameRate_;
    int frameSamples_;
    int latency_;
    int rateCode_;
    std::int64_t block_ = 0;
    std::int64_t sent_ = 0;  // samples sent in earlier blocks
};

// The SWF rate code of a sample rate: 0 (5,512 Hz), 1 (11,025), 2 (22,050), 3 (44,100);
// -1 for any other rate.
int SoundRateCode(int sampleRate);

}  // namespace swf
