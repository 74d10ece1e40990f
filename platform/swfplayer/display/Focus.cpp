/*
 * Picks the next object in tab order by sorting the candidates' indices, not the candidates
 * themselves, then stepping one place round the sorted ring from the current one.
 */
#include "platform/swfplayer/display/Focus.h"

#include <algorithm>
#include <numeric>

namespace swfplayer {

int NextInTabOrder(const std::vector<TabCandidate>& candidates, int current, bool backwards) {
    const bool byIndex = std::any_of(candidates.begin(), candidates.end(),
                                     [](const TabCandidate& c) { return c.tabIndex.has_value(); });
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i)
        if (!byIndex || candidates[static_cast<std::size_t>(i)].tabIndex) order.push_back(i);
    if (order.empty()) return -1;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const TabCandidate& x = candidates[static_cast<std::size_t>(a)];
        const TabCandidate& y = candidates[static_cast<std::size_t>(b)];
        if (byIndex) return *x.tabIndex < *y.tabIndex;
        if (x.topLeft.y() != y.topLeft.y()) return x.topLeft.y() < y.topLeft.y();
        return x.topLeft.x() < y.topLeft.x();
    });
    const auto at = std::find(order.begin(), order.end(), current);
    const int n = static_cast<int>(order.size());
    // Current may be -1, or a candidate left out for want of a tabIndex: Tab then starts at the
    // first and Shift+Tab at the last.
    if (at == order.end()) return backwards ? order.back() : order.front();
    const int i = static_cast<int>(at - order.begin());
    // Adding n - 1 steps back without a negative remainder: with n = 3 and i = 0, 2 % 3 gives the
    // last.
    return order[static_cast<std::size_t>((i + (backwards ? n - 1 : 1)) % n)];
}

}  // namespace swfplayer
