#include "document/ShowLimits.h"

#include <algorithm>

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

bool SideFits(int pixels) {
    return pixels >= 0 && pixels <= movielimits::kLargestSide;
}

// Times past 2^50 ms are far past any movie; held there, no product of a rate wraps.
std::uint64_t FramesOf(std::uint64_t milliseconds, unsigned rate) {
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
    if (const std::uint64_t shown = slide.movement.GetFullDuration(); shown > movielimits::kLongestTime)
        return TooLong(name, shown);
    if (const std::uint64_t transition = slide.GetTransition().GetDuration();
        transition > movielimits::kLongestTime)
        return TooLong(name + L"'s transition", transition);
    return {};
}

std::uint64_t CountSlideFrames(const SlideRecord& slide, unsigned rate) {
    return FramesOf(slide.GetTransition().GetDuration(), rate) +
           FramesOf(slide.movement.GetFullDuration(), rate);
}

std::wstring FramesPastMovieLimit(int slideNumber, std::uint64_t frame, unsigned rate) {
    return PastFrameLimit(FormatString(L"Slide %d", slideNumber), frame, rate);
}

std::wstring FindFramesPastMovieLimit(const ShowProperties& show, const SlideRecords& slides, unsigned rate) {
    std::uint64_t frames = 1;
    for (std::size_t i = 0; i < slides.size(); ++i) {
        frames += CountSlideFrames(*slides[i], rate);
        if (frames > movielimits::kFrames) return FramesPastMovieLimit(int(i) + 1, frames, rate);
    }
    if (show.movie.loop && !slides.empty()) {
        const int target = show.movie.LoopTargetIndex(int(slides.size()));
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
    for (std::size_t i = 0; i < slides.size(); ++i)
        if (std::wstring found = FindSlidePastMovieLimits(*slides[i], int(i) + 1); !found.empty())
            return found;
    return FindFramesPastMovieLimit(show, slides, 1);
}
