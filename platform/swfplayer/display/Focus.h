#pragma once
// Tab order: which object Tab (or Shift+Tab) moves the focus to. Objects that give a
// tabIndex are taken in its order (and the others are left out); without any, the order is
// by position, top to bottom and then left to right. Pure: the caller gathers the objects
// that can take the focus.

#include <QPointF>
#include <optional>
#include <vector>

namespace swfplayer {

struct TabCandidate {
    std::optional<double> tabIndex;
    QPointF topLeft;  // on the stage
};

// The index of the candidate after current (-1: none has the focus), or before it when
// backwards, going round; -1 when none can take the focus.
int NextInTabOrder(const std::vector<TabCandidate>& candidates, int current, bool backwards);

}  // namespace swfplayer
