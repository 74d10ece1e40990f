#pragma once
// Small steps the transition writers share.

#include "moviebuilder/movie/FlashSlideShow.h"

namespace transition::steps {

// Red, green and blue kept; only the alpha multiplier set.
inline swf::FAlphaTransform Alpha(int multiplier) {
    return swf::FAlphaTransform(256, 256, 256, multiplier, 0, 0, 0, 0);
}

inline void Advance(FlashSlideShow& movie, MovieCharacter& c) {
    if (c.IsDefined()) c.NextSpriteFrame(movie);
}

inline void PlainFrames(FlashSlideShow& movie, int n) {
    for (int k = 0; k < n; ++k) movie.ShowFrame();
}

// A copy placed beside a sprite picture gets a name of its own.
inline MovieCharacter CopyNamed(const MovieCharacter& c, const char* name) {
    MovieCharacter copy = c;
    if (!copy.name.empty()) copy.name = name;
    return copy;
}

// R x T div 2000: the outgoing half of the two-part transitions.
inline int OutgoingFrames(int rate, unsigned ms) {
    return int(std::int64_t(rate) * ms / 2000);
}

}  // namespace transition::steps
