// The show's sound in the movie: the streamed mix of the background track and the slides'
// sounds, the silent stream of shows without sound, and the unsynchronised background track
// as one event sound.

#include <algorithm>

#include "audio/AudioFileMixer.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/CreateShow.h"
#include "moviebuilder/driver/ShowAudio.h"
#include "moviebuilder/movie/MovieSoundStream.h"

namespace {

// Loads a show's sound into the movie. InitAudio opens the movie's sound stream and then has
// MixSoundTrack fill the stream's mixer: slide sounds become sub-mixes with their own envelopes,
// and a synchronised background track follows as the last one. An unsynchronised track goes
// through a mixer of its own into an event sound. The stream has to be started before its mixer is
// filled.
bool HasClips(const SlideSound& sound) {
    return sound.include && !sound.clips.clips.empty();
}

// Adds the clips one by one; a clip that cannot be opened is noted and left out.
void AddClips(AudioFileMixer& mixer, const SoundTrack& track, FlashSlideShow& movie) {
    for (const SoundClip& clip : track.clips) {
        try {
            mixer.AddClip(clip);
        } catch (const AudioFile::Error& e) {
            AudioFile::Error error = e;
            error.SetFileName(clip.file);
            movie.AddSoundFileError(clip.file, error.GetMessage());
        }
    }
}

std::unique_ptr<AudioFileMixer> SubMix(const AudioFileMixer& main, const PcmFormat& format) {
    (void)main;
    auto mixer = std::make_unique<AudioFileMixer>();
    mixer->SetFormat(format);
    return mixer;
}

}  // namespace

bool HasAnySound(const ShowSource& source) {
    if (source.show->soundTrack.HasClips()) return true;
    for (const auto& slide : *source.slides)
        if (HasClips(slide->sound)) return true;
    return false;
}

void MixSoundTrack(const ShowSource& source, AudioFileMixer& mixer, const PcmFormat& format,
                   FlashSlideShow& movie, bool includeBackground) {
    double length = 0;
    // Starts and length are in seconds, while a slide's GetDuration is in milliseconds.
    const std::vector<double> starts = source.GetSlideStartTimes(length);
    const SoundTrackProps& track = source.show->soundTrack;
    bool background = track.HasClips() && (track.synchronizeWithVideo || includeBackground);
    VolumeEnvelope backgroundEnvelope;
    double backgroundLength = 0;
    // For a 20 s show, a 60 s track, a 2 s fade-in and a 3 s fade-out, the gain is 0 at 0 s, 1
    // from 2 s to 17 s and 0 at 20 s. A background of zero length is switched off for the rest of
    // the method.
    if (background) {
        backgroundLength = std::min(length, track.clips.GetLength());
        background = backgroundLength > 0;
        backgroundEnvelope.AddPoint(0, 0);
        backgroundEnvelope.AddPoint(track.fadeIn, 1);
        backgroundEnvelope.AddPoint(backgroundLength - track.fadeOut, 1);
        backgroundEnvelope.AddPoint(backgroundLength, 0);
    }
    const int count = source.SlideCount();
    for (int i = 0; i < count; ++i) {
        const SlideSound& sound = source.Slide(i).sound;
        if (!HasClips(sound)) continue;
        // A sound that fades in over the slide before starts early: a slide at 10 s with 2 s of
        // fade-in gives 8 s. A start before the show is moved to 0.
        const double s = std::max(0.0, starts[std::size_t(i)] - (sound.crossfadeBefore ? sound.fadeIn : 0.0));
        double e = length;
        double fadeOut = sound.fadeOut;
        switch (sound.timing) {
            case kSoundStopAtSlideEnd:
                e = starts[std::size_t(i)] + source.Slide(i).GetDuration() / 1000.0 +
                    (sound.crossfadeAfter ? sound.fadeOut : 0.0);
                break;
            case kSoundUntilNextSlideSound:
                for (int j = i + 1; j < count; ++j) {
                    const SlideSound& next = source.Slide(j).sound;
                    if (HasClips(next)) {
                        // Either way this sound ends when the next one reaches full volume. With
                        // the next slide at 20 s and a 3 s fade-in, that is 23 s, or 20 s if the
                        // next sound already starts at 17 s. Using its fade-in as this fade-out
                        // makes the two ramps overlap. With no later sound, the end stays the
                        // show's.
                        e = starts[std::size_t(j)] + (next.crossfadeBefore ? 0.0 : next.fadeIn);
                        fadeOut = next.fadeIn;
                        break;
                    }
                }
                break;
            default:  // until the end of the show; a sound setting the slide's time as well
                break;
        }
        const double d = std::max(0.0, e - s);
        const float v = float(sound.foregroundVolume / 100.0);
        VolumeEnvelope envelope;
        // Envelope times count from the sub-mix's own start. For 10 s at 80 percent with fades of
        // 1 s and 2 s, the gain is 0 at 0 s, 0.8 from 1 s to 8 s, and 0 from 10 s to 11 s.
        envelope.AddPoint(0, 0);
        envelope.AddPoint(sound.fadeIn, v);
        envelope.AddPoint(d - fadeOut, v);
        envelope.AddPoint(d, 0);
        envelope.AddPoint(d + 1, 0);
        // The background starts at show time 0, so s and e fit its envelope without a shift.
        if (background)
            backgroundEnvelope.SetGainRange(s, e, float(sound.backgroundVolume / 100.0), sound.fadeIn);
        auto sub = SubMix(mixer, format);
        AddClips(*sub, sound.clips, movie);
        mixer.AddMixer(std::move(sub), s, e);
        mixer.Entries().back()->clip.envelope = envelope;
    }
    // Added after the loop, because a slide sound can still lower the envelope until then.
    if (background) {
        auto sub = SubMix(mixer, format);
        AddClips(*sub, track.clips, movie);
        mixer.AddMixer(std::move(sub), 0, 0);
        mixer.Entries().back()->clip.envelope = backgroundEnvelope;
    }
}

void CreateShow::InitAudio() {
    const ShowProperties& show = *source_.show;
    const SoundTrackProps& track = show.soundTrack;
    if (mode_ == kPublishVideo || (mode_ == kPublishPreview && track.previewQuality == 0)) return;
    const int quality = mode_ == kPublishPreview && track.previewQuality != 2 ? 9 : 2;
    // 300 frames at 12 fps and 44,100 Hz give 300 * 44,100 / 12 = 1,102,500 samples, which is 25
    // s. The product is taken in 64 bits because a long show exceeds 32, and before the division
    // so that less than one sample is lost.
    const std::uint64_t samplesAt = [&] {
        const int rate = SoundSampleRate(HasAnySound(source_) ? track.compression.sampleRate : 0);
        return std::uint64_t(totalFrames_) * std::uint64_t(rate) / std::uint64_t(movie_->GetFrameRate());
    }();
    const bool anySound = HasAnySound(source_);
    try {
        if (!anySound) {
            if (mode_ == kPublishPreview) return;
            // The rate argument 0 matches the one samplesAt was worked out with for a show without
            // sound.
            movie_->StartSoundStream(0, 1, false, 9, samplesAt);
        } else {
            movie_->StartSoundStream(track.compression.sampleRate, track.compression.dataRate,
                                     track.compression.mono, quality, samplesAt);
        }
    } catch (const verbose_exception& e) {
        if (observer_) observer_->ShowError(L"Error initializing sound", e);
        return;
    }
    if (!anySound) return;
    try {
        const PcmFormat format(DWORD(SoundSampleRate(track.compression.sampleRate)), !track.compression.mono);
        MixSoundTrack(source_, movie_->GetStreamMixer(), format, *movie_, false);
        if (track.HasClips() && !track.synchronizeWithVideo) {
            if (observer_) observer_->SetStatusText(0, L"Adding sound track");
            AudioFileMixer event;
            event.SetFormat(format);
            AddClips(event, track.clips, *movie_);
            movie_->AddEventSound(event, track.compression.sampleRate, track.compression.dataRate,
                                  track.compression.mono, track.loop ? 32000 : 0);
        }
    } catch (const AudioFile::Error& e) {
        if (observer_) observer_->ShowMessage(e.GetMessage());
    }
}
