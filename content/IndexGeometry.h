#pragma once
// Where the navigation index lies: the strip (band) along one edge of the frame, the
// viewport in which its thumbnails are seen, the two scroll arrows, and how many lines of
// thumbnails it holds and shows. All in movie pixels; the movie and the previews share it.

#include <cstddef>

#include "content/IndexSettings.h"
#include "platform/wintypes.h"

// Thumbnail sides outside these bounds (only a damaged file holds them) are brought inside.
inline constexpr int kMinIndexThumbnail = 16;
inline constexpr int kMaxIndexThumbnail = 256;
// Pixels between thumbnails (and around them): the cell pitch is thumbnail size + gap.
inline constexpr int kIndexGap = 6;
// Length of a scroll arrow along the strip.
inline constexpr int kIndexArrowLength = 40;

struct IndexGrid {
    int lanes = 1;         // thumbnails across the strip
    int totalLines = 0;    // lines for all entries
    int visibleLines = 0;  // lines the viewport shows
};

struct IndexGeometry {
    RECT band{};      // the strip, movie pixels
    RECT viewport{};  // band coordinates
    RECT firstArrow{};
    RECT secondArrow{};
    int totalLines = 0;
    int visibleLines = 0;
    int lanes = 1;

    bool Fits() const { return totalLines == visibleLines; }
};

// Top and Bottom strips run horizontally; Left, Right (and unknown positions) vertically.
bool IsHorizontalIndex(const IndexSettings& settings);
// The thumbnail side of the settings, kept within the bounds above.
int IndexThumbnailSize(const IndexSettings& settings);
inline int IndexCell(const IndexSettings& settings) {
    return IndexThumbnailSize(settings) + kIndexGap;
}

// Lanes, lines and visible lines of n entries in the frame rectangle. A frame too narrow for
// one cell across still gets one lane; one too short for a cell along still shows a line.
IndexGrid ComputeIndexGrid(const IndexSettings& settings, const RECT& frame, std::size_t entries);
IndexGeometry ComputeIndexGeometry(const IndexSettings& settings, const RECT& frame, std::size_t entries);
