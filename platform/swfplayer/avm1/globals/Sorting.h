#pragma once
// A stable merge sort of indices by a comparison that may call scripts: it stays in bounds
// and ends whatever the comparison answers (std::sort assumes a consistent order), and
// counts its comparisons as work.

#include <cstdint>
#include <vector>

#include "platform/swfplayer/avm1/Interp.h"

namespace swfplayer::avm1 {

// compare(a, b): negative, zero or positive; only a positive answer puts b before a (as
// the player's sort, so that a comparator answering true and false sorts too).
template <class Compare>
void MergeSort(Interp& in, std::vector<std::uint32_t>& items, Compare compare) {
    const std::size_t n = items.size();
    std::vector<std::uint32_t> scratch(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        in.Work(n);
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                scratch[k++] = compare(items[i], items[j]) > 0 ? items[j++] : items[i++];
            while (i < mid) scratch[k++] = items[i++];
            while (j < hi) scratch[k++] = items[j++];
        }
        items.swap(scratch);
    }
}

}  // namespace swfplayer::avm1
