#pragma once
// An MP3 file cut into its MPEG audio Layer III frames, and the plan that streams them
// through a movie: one block of whole frames per movie frame, keeping the sound in step with
// the pictures. The bytes are outside data: every header is checked and every frame must
// lie inside the file.

#include <cstddef>
#include <cstdint>
#include <vector>

struct Mp3Stream {
    int sampleRate = 0;  // Hz
    bool stereo = false;
    int samplesPerFrame = 0;             // per channel: 1,152 (MPEG-1) or 576 (MPEG-2, 2.5)
    std::size_t start = 0;               // byte offset of the first audio frame
    std::vector<std::size_t> frameEnds;  // byte offset after each frame; frames follow each other
};

// Skips a leading ID3v2 tag and a Xing/Info frame (it carries no sound), takes every frame
// up to the end of the data or a trailing ID3v1/APE tag, and drops a last frame the file
// cuts short. Throws std::runtime_error when the data holds no frames, mixes versions, rates
// or channel counts, is not Layer III, or holds bytes that are not a frame.
Mp3Stream ScanMp3(const std::uint8_t* data, std::size_t size);

struct StreamBlock {
    std::size_t firstFrame = 0;  // index into frameEnds
    std::size_t frames = 0;      // 0: this movie frame carries no block
    int sampleCount = 0;         // per channel
    int seekSamples = 0;         // samples of the block that lie before its movie frame
};

// Movie frame k gets the MP3 frames that bring the samples sent up to the end of frame k:
// g = (ceil(p k) - sent + ceil(p)) / F whole frames, p = rate / fps samples per movie frame,
// with seek = ceil(p k) - sent. Frames with nothing to send carry no block. The plan ends
// with the movie frame that sends the last MP3 frame.
std::vector<StreamBlock> PlanStreamBlocks(const Mp3Stream& stream, int fps);
