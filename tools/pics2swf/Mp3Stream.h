#pragma once
// An MP3 file cut into its MPEG audio Layer III frames, for streaming them through a movie
// (swf::Mp3StreamPlan says how many go with each movie frame). The bytes are outside data:
// every header is checked and every frame must lie inside the file.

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
