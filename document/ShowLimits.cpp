/*
 * Checks the times, sizes and counts of a show against what a movie holds and answers with a
 * sentence about the first one past it, or an empty string. The whole-show check runs from single
 * values to sums: movie size, number of slides, sound track, each slide, then the running total of
 * frames. It stops at the first find, so a later check can rely on the earlier ones having passed.
 * Times in milliseconds are compared as unsigned integers, sound times in seconds as doubles that
 * may be negative or no number.
 */
#include "document/ShowLimits.h"

#include <algorithm>
#include <cmath>

#include "content/SlideTransition.h"
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"
#include "support/Format.h"
#include "support/TextUtils.h"

namespace {

std::wstring TooLong(const std::wstring& what, std::uint64_t milliseconds) {
    return what + L" lasts " + FormatThousands(static_cast<long long>(milliseconds)) +
           L" ms, longer than a movie can hold (at most " +
           FormatThousands(static_cast<long long>(movielimits::kLongestTime)) + L" ms: " +
           FormatThousands(movielimits::kFrames) + L" frames at 1 fps)";
}

// Zero passes, a negative side does not.
bool SideFits(int pixels) {
    return pixels >= 0 && pixels <= movielimits::kLargestSide;
}

// Seconds as the user reads them: thousands separated, a fraction to the millisecond.
std::wstring SecondsText(double seconds) {
    // The negated comparison also catches NaN, for which every comparison is false. Infinity and
    // huge values go the same way, since the cast to long long below is undefined for a value out
    // of its range.
    if (!(std::fabs(seconds) < 1e15)) return FormatString(L"%g", seconds);
    const double whole = std::trunc(seconds), fraction = std::fabs(seconds - whole);
    std::wstring text = FormatThousands(static_cast<long long>(whole));
    // 12.25 gives "0.250", and without its first character the text becomes "12.250". A fraction
    // under half a millisecond would print as zeros and is left out.
    if (fraction >= 0.0005) text += FormatString(L"%.3f", fraction).substr(1);
    return text;
}

// A time of a sound past what a movie plays: "a time that is no number", or the seconds and
// the bound after the words given.
std::wstring SoundTimePast(const wchar_t* words, double seconds) {
    // Infinity ends here as well as NaN. The words given are dropped, so the sentence reads "has a
    // time that is no number" and not "has a time of a time".
    if (!std::isfinite(seconds)) return L"a time that is no number";
    return words + SecondsText(seconds) + L" s, longer than a movie can play (at most " +
           FormatThousands(movielimits::kLongestTime / 1000) + L" s)";
}

bool TimeFits(double seconds) {
    // Judged by magnitude: -5 s fits and -70,000 s does not. Exactly 65,535 s still fits.
    return std::fabs(seconds) <= double(movielimits::kLongestTime) / 1000;  // false for no number
}

// The fades and clips of an included sound as the mixer reads them: every time a number
// within what a movie plays, and each clip ending within it. A sound left out is not read.
std::wstring FindSoundPastMovieLimits(const std::wstring& whose, bool included, double fadeIn, double fadeOut,
                                      const SoundTrack& track) {
    if (!included) return {};
    for (const double fade : {fadeIn, fadeOut})
        if (!TimeFits(fade)) return whose + L" fades over " + SoundTimePast(L"", fade);
    for (std::size_t i = 0; i < track.clips.size(); ++i) {
        const SoundClip& clip = track.clips[i];
        const std::wstring name = whose + FormatString(L": clip %d", int(i) + 1);
        for (const double time : {clip.start, clip.inPoint, clip.outPoint})
            if (!TimeFits(time)) return name + L" has " + SoundTimePast(L"a time of ", time);
        // Three times that fit one by one can still end too late: a start of 60,000 s with in
        // point 0 and out point 10,000 s ends at 70,000 s.
        if (const double end = clip.start + (clip.outPoint - clip.inPoint); !TimeFits(end))
            return name + L" ends at " + SoundTimePast(L"", end);
    }
    return {};
}

// Times past 2^50 ms are far past any movie; held there, no product of a rate wraps.
std::uint64_t FramesOf(std::uint64_t milliseconds, unsigned rate) {
    // Multiplying before dividing keeps the part of a second: 1,500 ms at 25 fps is 37,500 / 1000
    // = 37 frames, where dividing first would give 25.
    return std::min<std::uint64_t>(milliseconds, std::uint64_t(1) << 50) * rate / 1000;
}

std::wstring PastFrameLimit(const std::wstring& what, std::uint64_t frame, unsigned rate) {
    return what + L" would end at frame " + FormatThousands(static_cast<long long>(frame)) +
           FormatString(L" at %u fps, past the ", rate) + FormatThousands(movielimits::kFrames) +
           L" frames a movie can hold";
}

}  // namespace

std::wstring FindSlidePastMovieLimits(const SlideRecord& slide, int number) {
    const std::wstring name = FormatString(L"Slide %d", number);
    // A time equal to the limit passes here, though the frame count of the whole show can still
    // refuse it.
    if (const std::uint64_t shown = slide.movement.GetFullDuration(); shown > movielimits::kLongestTime)
        return TooLong(name, shown);
    if (const std::uint64_t transition = slide.GetTransition().GetDuration();
        transition > movielimits::kLongestTime)
        return TooLong(name + L"'s transition", transition);
    const SlideSound& sound = slide.sound;
    return FindSoundPastMovieLimits(name + L"'s sound", sound.include, sound.fadeIn, sound.fadeOut,
                                    sound.clips);
}

std::uint64_t CountSlideFrames(const SlideRecord& slide, unsigned rate) {
    // The two times are truncated separately: a transition and a display time of 1,500 ms each
    // make 1 + 1 = 2 frames at 1 fps, not 3.
    return FramesOf(slide.GetTransition().GetDuration(), rate) +
           FramesOf(slide.movement.GetFullDuration(), rate);
}

std::wstring FramesPastMovieLimit(int slideNumber, std::uint64_t frame, unsigned rate) {
    return PastFrameLimit(FormatString(L"Slide %d", slideNumber), frame, rate);
}

std::wstring FindFramesPastMovieLimit(const ShowProperties& show, const SlideRecords& slides, unsigned rate) {
    // Starts at 1 for the movie's first frame. A single slide shown for 65,535,000 ms without a
    // transition therefore passes the check of its own time, but is reported here as ending at
    // frame 65,536.
    std::uint64_t frames = 1;
    for (std::size_t i = 0; i < slides.size(); ++i) {
        frames += CountSlideFrames(*slides[i], rate);
        // Tested after every slide, so the text names the slide that crosses the limit, and the
        // sum is never more than 65,535 before the next addition.
        if (frames > movielimits::kFrames) return FramesPastMovieLimit(int(i) + 1, frames, rate);
    }
    if (show.movie.loop && !slides.empty()) {
        // The target is an index from 0 and must lie within the slides, hence the test for an
        // empty show above. The text counts from 1.
        const int target = show.movie.LoopTargetIndex(int(slides.size()));
        // Looping back adds only the target's transition; its display time was already counted in
        // the loop over the slides.
        frames += FramesOf(slides[std::size_t(target)]->GetTransition().GetDuration(), rate);
        if (frames > movielimits::kFrames)
            return PastFrameLimit(FormatString(L"The loop back to slide %d", target + 1), frames, rate);
    }
    return {};
}

std::wstring FindShowPastMovieLimits(const ShowProperties& show, const SlideRecords& slides) {
    const MovieSettings& movie = show.movie;
    if (!SideFits(movie.width) || !SideFits(movie.height))
        return L"The movie size " + FormatThousands(movie.width) + L" x " + FormatThousands(movie.height) +
               L" pixels is past what a movie can be (0 to " + FormatThousands(movielimits::kLargestSide) +
               L" pixels a side)";
    // Each slide's label stands on a frame of its own after the first frame.
    if (slides.size() > movielimits::kFrames - 1)
        return L"The show holds " + FormatThousands(static_cast<long long>(slides.size())) +
               L" slides, more than a movie can hold (at most " + FormatThousands(movielimits::kFrames - 1) +
               L": a frame of its own for each)";
    const SoundTrackProps& track = show.soundTrack;
    if (std::wstring found = FindSoundPastMovieLimits(L"The show's sound track", track.include, track.fadeIn,
                                                      track.fadeOut, track.clips);
        !found.empty())
        return found;
    // The number of slides is known to be at most 65,534 by now, so the slide number fits an int.
    for (std::size_t i = 0; i < slides.size(); ++i)
        if (std::wstring found = FindSlidePastMovieLimits(*slides[i], int(i) + 1); !found.empty())
            return found;
    return FindFramesPastMovieLimit(show, slides, 1);
}
