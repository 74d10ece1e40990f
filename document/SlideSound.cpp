/*
 * Reads and writes the sound records of a show: clip tracks, MP3 settings and a slide's own sound.
 * Store and Load are hand-matched sequences without field tags, so a change of order or width in
 * one must be mirrored in the other. SlideSound::Load also accepts an earlier layout with a single
 * file, which it turns into a one-clip track.
 */
#include "document/SlideSound.h"

#include "audio/AudioFile.h"
#include "document/RecordArchive.h"
#include "support/StringArchive.h"

namespace {

constexpr UINT kClipListBuild = 1859;
constexpr UINT kSoundBuild = 1544;

// A path length byte, four doubles and an envelope count.
constexpr std::size_t kMinClipBytes = 1 + 4 * 8 + 4;

}  // namespace

void StoreSoundTrack(CArchive& ar, const SoundTrack& track) {
    ar << DWORD(track.clips.size());
    for (const SoundClip& clip : track.clips) {
        ar << clip.file << clip.duration << clip.inPoint << clip.outPoint << clip.start;
        ar << clip.envelope;
    }
}

void LoadSoundTrack(CArchive& ar, SoundTrack& track) {
    // A clip takes at least 37 bytes, so a count too large for the remaining file is refused
    // before the vector is allocated.
    const std::uint32_t count = ReadArchiveCount(ar, kMinClipBytes);
    std::vector<SoundClip> clips(count);
    for (SoundClip& clip : clips) {
        ar >> clip.file >> clip.duration >> clip.inPoint >> clip.outPoint >> clip.start;
        ar >> clip.envelope;
    }
    // Replaced only after every clip has been read; a failing read leaves the track as it was.
    track.clips = std::move(clips);
}

void Mp3CompressionSettings::Store(CArchive& ar) const {
    ar << std::int32_t(sampleRate) << std::int32_t(dataRate);
    WriteArchiveBool(ar, mono);
}

void Mp3CompressionSettings::Load(CArchive& ar, ShowArchiveContext& context) {
    std::int32_t v;
    ar >> v, sampleRate = v;
    ar >> v, dataRate = v;
    // Must stay paired with WriteArchiveBool, which is a different form from the StoreFlag and
    // LoadFlag used for the slide's flags.
    ReadArchiveBool(ar, mono, context);
}

bool operator==(const SlideSound& a, const SlideSound& b) {
    return a.include == b.include && a.clips.clips == b.clips.clips && a.fadeIn == b.fadeIn &&
           a.fadeOut == b.fadeOut && a.crossfadeBefore == b.crossfadeBefore &&
           a.crossfadeAfter == b.crossfadeAfter && a.foregroundVolume == b.foregroundVolume &&
           a.backgroundVolume == b.backgroundVolume && a.timing == b.timing;
}

void SlideSound::Store(CArchive& ar) const {
    RequireStoring(ar);
    StoreFlag(ar, include);
    StoreSoundTrack(ar, clips);
    ar << fadeIn << fadeOut;
    StoreFlag(ar, crossfadeBefore);
    StoreFlag(ar, crossfadeAfter);
    ar << std::int32_t(foregroundVolume) << std::int32_t(backgroundVolume) << std::int32_t(timing);
}

void SlideSound::Load(CArchive& ar, ShowArchiveContext& context) {
    RequireLoading(ar);
    if (context.build < kSoundBuild)
        throw CArchiveException(CArchiveException::badSchema, "slide sound of builds before 1544");
    const bool legacy = context.build < kClipListBuild;
    include = LoadFlag(ar);
    std::int32_t v;
    if (legacy) {
        // One file whose length is read from the file; a file that is no sound is dropped.
        std::wstring file;
        ar >> file;
        // Cleared first, so a missing or rejected file leaves an empty track and not the earlier
        // clips.
        clips.clips.clear();
        if (!file.empty()) {
            SoundClip clip;
            try {
                // Throws for a file that is no sound, before push_back, so no half-filled clip
                // enters the track.
                clip.SetFile(file, 0);
                clips.clips.push_back(clip);
            } catch (const AudioFile::Error&) {
            }
        }
    } else {
        LoadSoundTrack(ar, clips);
        ar >> fadeIn >> fadeOut;
        crossfadeBefore = LoadFlag(ar);
        crossfadeAfter = LoadFlag(ar);
        ar >> v, foregroundVolume = v;
    }
    // Common to both layouts. The earlier one has no fades, crossfade flags or foreground volume,
    // so those members keep their values.
    ar >> v, backgroundVolume = v;
    if (legacy) {
        // This byte and the MP3 settings lie between the volume and the timing; they are read just
        // to reach the timing.
        BYTE dropped;
        ar >> dropped;
        Mp3CompressionSettings ignored;
        ignored.Load(ar, context);
    }
    ar >> v, timing = v;
    // Must come before the limit below, and only for the earlier layout, since a 3 in the current
    // one keeps its own meaning.
    if (legacy && timing == kSoundUntilNextSlideSound) timing = kSoundStopAtShowEnd;
    if (timing > kSoundUntilNextSlideSound) timing = kSoundUntilNextSlideSound;
}
