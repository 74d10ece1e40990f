#pragma once
// The entries of the navigation index (slides included in it) and the root frame at which
// each entry's slide starts. Its geometry is content/IndexGeometry.h.

#include <cstdint>
#include <memory>
#include <vector>

#include "content/IndexGeometry.h"
#include "platform/wintypes.h"

class SlideRecord;

// One slide shown in the index and its position in the show (from 0).
struct IndexEntry {
    const SlideRecord* slide = nullptr;
    int position = 0;
};

// The slides whose include-in-index flag is set, in show order.
std::vector<IndexEntry> CollectIndexEntries(const std::vector<std::unique_ptr<SlideRecord>>& slides);
// For each entry: (start time in ms x frame rate + 500) / 1000.
std::vector<std::uint32_t> IndexFrameNumbers(const std::vector<IndexEntry>& entries, int frameRate);
