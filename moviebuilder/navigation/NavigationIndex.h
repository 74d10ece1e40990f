#pragma once
// The navigation index in the movie: a strip of slide thumbnails along one edge of the
// frame ("__index" at root depth 64490 under a clip mask at 64489). A thumbnail jumps to its
// slide; arrows scroll the strip when it holds more lines than fit; the strip shows and hides
// by the settings' condition and effect, and marks and follows the current slide. All its
// behaviour is ActionScript in the movie; here only the layout is decided and written.

#include <memory>
#include <vector>

#include "content/FrameAndMatte.h"
#include "moviebuilder/movie/FlashSlideShow.h"
#include "moviebuilder/navigation/NavigationIndexLayout.h"

class SlideRecord;

// One build's index: the settings, the movie, the entries, the atlases' picture shapes and
// the geometry.
struct IndexLayout {
    IndexSettings settings;
    FlashSlideShow* movie = nullptr;
    std::vector<IndexEntry> entries;
    std::vector<int> atlases;  // character ids of the atlas picture shapes
    IndexGeometry geometry;
    bool fits = true;

    bool HasScroller() const { return settings.scrollArrows && !fits; }
};

// The layout of the index of that frame in the movie, for the slides (no atlases yet).
IndexLayout MakeIndexLayout(const FrameAndMatte& frame, FlashSlideShow& movie,
                            const std::vector<std::unique_ptr<SlideRecord>>& slides);

// Adds the whole index to the movie's current frame.
void BuildNavigationIndex(const FrameAndMatte& frame, FlashSlideShow& movie,
                          const std::vector<std::unique_ptr<SlideRecord>>& slides);
