/*
 * Selects the index's slides and converts their start times to frames, both in show order.
 */
#include "moviebuilder/navigation/NavigationIndexLayout.h"

#include <algorithm>

#include "document/SlideRecord.h"

std::vector<IndexEntry> CollectIndexEntries(const std::vector<std::unique_ptr<SlideRecord>>& slides) {
    std::vector<IndexEntry> entries;
    for (std::size_t i = 0; i < slides.size(); ++i)
        if (slides[i] && slides[i]->picture.includeInIndex) entries.push_back({slides[i].get(), int(i)});
    return entries;
}

std::vector<std::uint32_t> IndexFrameNumbers(const std::vector<IndexEntry>& entries, int frameRate) {
    std::vector<std::uint32_t> frames;
    frames.reserve(entries.size());
    // Negative rates and times count as 0; 64 bits keep the product from overflowing.
    const std::uint64_t rate = std::uint64_t(std::max(frameRate, 0));
    for (const IndexEntry& e : entries) {
        const std::uint64_t start = std::uint64_t(std::max(e.slide->startTime, 0));
        // Rounds to the nearest frame: 2550 ms at 12 gives 31100 / 1000 = 31.
        frames.push_back(std::uint32_t((start * rate + 500) / 1000));
    }
    return frames;
}
