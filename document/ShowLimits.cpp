#include "document/ShowLimits.h"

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

std::wstring FindShowPastMovieLimits(const ShowProperties& show,
                                     const std::vector<std::unique_ptr<SlideRecord>>& slides) {
    const MovieSettings& movie = show.movie;
    if (!SideFits(movie.width) || !SideFits(movie.height))
        return L"The movie size " + FormatThousands(movie.width) + L" x " + FormatThousands(movie.height) +
               L" pixels is past what a movie can be (0 to " + FormatThousands(movielimits::kLargestSide) +
               L" pixels a side)";
    for (std::size_t i = 0; i < slides.size(); ++i)
        if (std::wstring found = FindSlidePastMovieLimits(*slides[i], int(i) + 1); !found.empty())
            return found;
    return {};
}
