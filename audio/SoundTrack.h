#pragma once
// A show's sound as tracks of clips: the records the document stores and the mixer reads.

#include <string>
#include <vector>

#include "audio/VolumeEnvelope.h"

struct SoundClip {
    std::wstring file;      // path; its extension selects the reader
    double duration = 0.0;  // whole file, seconds
    double inPoint = 0.0;   // seconds into the file where the clip begins
    double outPoint = 0.0;  // seconds into the file where it ends
    double start = 0.0;     // seconds on the track's timeline
    VolumeEnvelope envelope;

    // Sets the file; a duration of 0 is read from the file (may throw AudioFile::Error, after
    // which the clip holds the new path and a duration of 0). Then in 0, out = duration,
    // start 0.
    void SetFile(const std::wstring& path, double duration);

    // Exact path, the four times and the envelope's points.
    friend bool operator==(const SoundClip& a, const SoundClip& b);
};

struct SoundTrack {
    std::vector<SoundClip> clips;

    // Seconds: the largest start + (out - in) over the clips; 0 when empty.
    double GetLength() const;
};
