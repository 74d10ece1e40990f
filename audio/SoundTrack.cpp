/*
 * Sets up clips to cover their whole file, compares them and measures how long a track runs.
 */
#include "audio/SoundTrack.h"

#include <algorithm>

#include "audio/AudioFile.h"

void SoundClip::SetFile(const std::wstring& path, double length) {
    file = path;
    if (length == 0.0) {
        // Cleared before the read, which may throw; the in and out points and the start then keep
        // their old values.
        duration = 0.0;
        length = AudioFile::GetFileDuration(path);
    }
    duration = length;
    inPoint = 0.0;
    outPoint = length;
    start = 0.0;
}

bool operator==(const SoundClip& a, const SoundClip& b) {
    // Times are compared exactly, without tolerance.
    return a.file == b.file && a.duration == b.duration && a.inPoint == b.inPoint &&
           a.outPoint == b.outPoint && a.start == b.start && a.envelope == b.envelope;
}

double SoundTrack::GetLength() const {
    double length = 0.0;
    for (const auto& c : clips) length = std::max(length, c.start + (c.outPoint - c.inPoint));
    return length;
}
