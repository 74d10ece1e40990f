#pragma once
// Where a tool window goes so that it leaves a part of another window in sight: the text
// box a character map types into, say. Screen coordinates in pixels.

#include <QPoint>
#include <QRect>
#include <QSize>

// The top-left corner for a window of that size (its frame included) on the screen area:
// to the right of keepClear, else to its left, below it or above it, each moved along the
// box's side as far as the screen needs. When no side has room, the place that covers the
// least of keepClear; the window always lies on the screen area as far as its size allows.
QPoint PlaceBeside(const QRect& keepClear, const QSize& window, const QRect& screen);
