#pragma once
// Sorts of indices by a comparison that may call scripts. Both stay in bounds and end
// whatever the comparison answers (std::sort assumes a consistent order), and count each
// comparison as work as it is made (the comparison counts what it walks besides), so that a
// sort stops at the budget or the clock between any two comparisons.
//
// QuickSort is Flash's: each part's first item is its pivot, and the comparisons come in
// Flash's order (a comparator that traces or counts sees the same calls); it keeps the
// parts still to sort on a heap stack, as a sorted input nests as deep as it is long.
// MergeSort is stable and never quadratic: for items that nothing but their order tells
// apart it gives the same result sooner.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/swfplayer/avm1/Interp.h"

namespace swfplayer::avm1 {

// A comparison's work besides what it walks (the elements converted, their texts compared),
// in action units.
constexpr std::uint64_t kComparisonUnits = 2;

// compare(pivot, item): negative, zero or positive. Items the pivot is greater than go
// before it; the scan from the end passes over items it is not greater than, and compares
// the item it stops at once more before the exchange.
template <class Compare>
void QuickSort(Interp& in, std::vector<std::uint32_t>& items, Compare compare) {
    if (items.size() < 2) return;
    // A sorted input takes n²/2 comparisons.
    auto greater = [&](std::uint32_t pivot, std::uint32_t item) {
        in.Work(kComparisonUnits);
        return compare(pivot, item) > 0;
    };
    std::vector<std::pair<std::size_t, std::size_t>> parts = {{0, items.size() - 1}};
    while (!parts.empty()) {
        const auto [lo, hi] = parts.back();
        parts.pop_back();
        if (hi <= lo) continue;
        const std::uint32_t pivot = items[lo];
        std::size_t i = lo + 1, j = hi;
        for (;;) {
            while (i < j && greater(pivot, items[i])) ++i;
            while (j > lo && !greater(pivot, items[j])) --j;
            if (i >= j) break;
            greater(pivot, items[j]);
            std::swap(items[i], items[j]);
            ++i;
        }
        std::swap(items[lo], items[j]);
        // The part before the pivot is sorted first.
        if (j + 1 < hi) parts.emplace_back(j + 1, hi);
        if (j > lo + 1) parts.emplace_back(lo, j - 1);
    }
}

// compare(a, b): negative, zero or positive; only a positive answer puts b before a.
template <class Compare>
void MergeSort(Interp& in, std::vector<std::uint32_t>& items, Compare compare) {
    const std::size_t n = items.size();
    std::vector<std::uint32_t> scratch(n);
    auto greater = [&](std::uint32_t a, std::uint32_t b) {
        in.Work(kComparisonUnits);
        return compare(a, b) > 0;
    };
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) scratch[k++] = greater(items[i], items[j]) ? items[j++] : items[i++];
            while (i < mid) scratch[k++] = items[i++];
            while (j < hi) scratch[k++] = items[j++];
        }
        items.swap(scratch);
    }
}

}  // namespace swfplayer::avm1
