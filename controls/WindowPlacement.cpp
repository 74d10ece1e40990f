/*
 * Tries four spots around the area to keep in sight, pulls each onto the screen and measures how
 * much of the area it then covers. The first spot that covers nothing wins; failing that, the one
 * with the smallest overlap.
 */
#include "controls/WindowPlacement.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kGap = 8;  // pixels between the box and the window

// The window moved onto the screen area; a window larger than it keeps its top-left corner
// on it.
QRect OnScreen(QRect placed, const QRect& screen) {
    // On a screen from 0 to 1919, a window 300 wide wanted at 1800 moves to 1920 - 300 = 1620.
    placed.moveLeft(std::max(screen.left(), std::min(placed.left(), screen.right() + 1 - placed.width())));
    placed.moveTop(std::max(screen.top(), std::min(placed.top(), screen.bottom() + 1 - placed.height())));
    return placed;
}

long long Covered(const QRect& placed, const QRect& keepClear) {
    const QRect common = placed.intersected(keepClear);
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

}  // namespace

QPoint PlaceBeside(const QRect& keepClear, const QSize& window, const QRect& screen) {
    const QPoint candidates[] = {
        {keepClear.right() + 1 + kGap, keepClear.top()},
        {keepClear.left() - kGap - window.width(), keepClear.top()},
        {keepClear.left(), keepClear.bottom() + 1 + kGap},
        {keepClear.left(), keepClear.top() - kGap - window.height()},
    };
    QRect best;
    long long bestCovered = std::numeric_limits<long long>::max();
    for (const QPoint& corner : candidates) {
        const QRect placed = OnScreen(QRect(corner, window), screen);
        const long long covered = Covered(placed, keepClear);
        // Strictly less, so on a tie the earlier side keeps its place.
        if (covered < bestCovered) {
            best = placed;
            bestCovered = covered;
        }
        if (covered == 0) break;
    }
    return best.topLeft();
}
