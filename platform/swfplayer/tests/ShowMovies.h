#pragma once
// Slide-show movies shaped like the movie builder's: a "__togglepp" sprite at depth 1 in
// the first frame, "__start" on the second, and per slide a fade from the previous
// picture (the new one's alpha rising over the transition frames), then the label
// "__slide" + n on its first display frame and a slow pan-and-zoom while it shows.
// Pictures fill the stage (scaled to cover it, centred).

#include <cstdint>
#include <string>
#include <vector>

namespace testmovies {

struct ShowLayout {
    int width = 640, height = 360;  // pixels
    int rate = 30;
    int transitionFrames = 10;
    int displayFrames = 20;
    bool controller = false;  // the builder's ActionScript controller and slide variables
};

struct ShowFrames {
    std::vector<std::uint8_t> movie;
    std::vector<int> slideFrames;  // 0-based frame of each "__slide" + n label
    std::vector<int> midTransitionFrames;
};

// pictures: JPEG files' bytes.
ShowFrames SlideShow(const std::vector<std::vector<std::uint8_t>>& pictures, const ShowLayout& layout);

}  // namespace testmovies
