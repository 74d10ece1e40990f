#pragma once
// What one movie can hold, and the first value of a show past it. A movie counts its frames
// in 16 bits, so it holds at most 65,535 of them: at the lowest frame rate, 1 fps, that is
// 65,535 seconds. A time a show holds past that can be built at no frame rate; the frames a
// show makes at its own rate are the builder's to count. Times are taken as the unsigned
// numbers the file stores. The texts name the slide (counted from 1) and the value, the
// same wherever a show is read: the editor and trvdump open such a show and say so, a
// build refuses it.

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

// The first part of the slide no movie can hold (its display time, then its transition's),
// as the user reads it; empty when it fits. number: the slide's number, from 1.
std::wstring FindSlidePastMovieLimits(const SlideRecord& slide, int number);

// The same for a whole show: its movie size, then each slide in play order.
std::wstring FindShowPastMovieLimits(const ShowProperties& show,
                                     const std::vector<std::unique_ptr<SlideRecord>>& slides);
