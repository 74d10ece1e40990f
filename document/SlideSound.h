#pragma once
// Sound records: the stored form of a sound track (shared by the show's background sound
// and a slide's own sound), the MP3 settings of the movie's sound, and a slide's sound.

#include "audio/SoundTrack.h"
#include "showcore/ShowArchive.h"

// u32 count, then per clip its path, the four times (f64 seconds: file duration, in point,
// out point, start) and its volume envelope.
void StoreSoundTrack(CArchive& ar, const SoundTrack& track);
// A count the rest of the file cannot hold raises CArchiveException(badClass).
void LoadSoundTrack(CArchive& ar, SoundTrack& track);

struct Mp3CompressionSettings {
    int sampleRate = 0;  // index: 0 11 kHz, 1 22 kHz, 2 44 kHz
    int dataRate = 2;    // index: 0 8 kbps ... 7 160 kbps
    bool mono = false;

    friend bool operator==(const Mp3CompressionSettings&, const Mp3CompressionSettings&) = default;

    void Store(CArchive& ar) const;
    void Load(CArchive& ar, ShowArchiveContext& context);
};

enum SlideSoundTiming {
    kSoundStopAtSlideEnd = 0,
    kSoundStopAtShowEnd = 1,
    kSoundSetsSlideTime = 2,
    kSoundUntilNextSlideSound = 3,
};

struct SlideSound {
    bool include = false;
    double fadeIn = 0.5;  // seconds
    double fadeOut = 0.5;
    bool crossfadeBefore = true;
    bool crossfadeAfter = true;
    int foregroundVolume = 75;  // percent: the slide sound's gain
    int backgroundVolume = 50;  // percent: the show's track while the slide sound plays
    SoundTrack clips;
    int timing = kSoundStopAtSlideEnd;

    // Included and holding a clip.
    bool HasClips() const { return include && !clips.clips.empty(); }

    friend bool operator==(const SlideSound& a, const SlideSound& b);

    void Store(CArchive& ar) const;
    // A timing above 3 becomes 3; files up to build 1858 held one sound file whose timing 3
    // meant 1.
    void Load(CArchive& ar, ShowArchiveContext& context);
};
