#pragma once
// What one movie can hold, and the first value of a show past it. A movie counts its frames
// in 16 bits, so it holds at most 65,535 of them: at the lowest frame rate, 1 fps, that is
// 65,535 seconds. A time a show holds past that (a slide's, a transition's, or one of a
// sound's fades and clips, which must be numbers too), or a show of more frames even at
// 1 fps, can be built at no frame rate; the frames at the show's own rate are checked when it is
// built, after the rate may have been lowered. Times are taken as the unsigned numbers the
// file stores, added without wrapping. The texts name the slide (counted from 1) and the
// value, the same wherever a show is read: the editor and trvdump open such a show and say
// so, a build refuses it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/PictureLimits.h"

class ShowProperties;
class SlideRecord;

namespace movielimits {

inline constexpr std::uint32_t kFrames = 65535;
// Milliseconds: every frame a movie holds at 1 fps.
inline constexpr std::uint64_t kLongestTime = std::uint64_t(kFrames) * 1000;
// Pixels a side: the builder draws the matte and the frame at the movie's size, and no
// picture of the program is larger.
inline constexpr int kLargestSide = picture::kMaxSide;

}  // namespace movielimits

using SlideRecords = std::vector<std::unique_ptr<SlideRecord>>;

// The first part of the slide no movie can hold (its display time, its transition's, then
// its sound's times), as the user reads it; empty when it fits. number: the slide's number,
// from 1.
std::wstring FindSlidePastMovieLimits(const SlideRecord& slide, int number);

// The same for a whole show: its movie size, its number of slides (each labelled on a frame
// of its own after the first), its sound track, each slide in play order, then the frames of
// the whole show at 1 fps.
std::wstring FindShowPastMovieLimits(const ShowProperties& show, const SlideRecords& slides);

// The frames of the slide's transition and display time at a movie's rate (1 to 255 fps),
// each time / 1000 x rate truncated.
std::uint64_t CountSlideFrames(const SlideRecord& slide, unsigned rate);

// The first frame, every slide and the loop's transition counted at the rate: where they
// pass the frames a movie holds, naming the slide and the frame; empty when they fit.
std::wstring FindFramesPastMovieLimit(const ShowProperties& show, const SlideRecords& slides, unsigned rate);

// "Slide <number> would end at frame <frame> at <rate> fps, past the 65,535 frames a movie
// can hold".
std::wstring FramesPastMovieLimit(int slideNumber, std::uint64_t frame, unsigned rate);
