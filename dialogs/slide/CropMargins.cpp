/*
 * Converts between a stored crop and the margins seen on the turned and mirrored picture; the two
 * directions undo each other.
 */
#include "dialogs/slide/CropMargins.h"

#include <utility>

RECT MarginsFromCrop(const RECT& crop, ShownSize size) {
    return RECT{crop.left, crop.top, size.width - crop.right, size.height - crop.bottom};
}

RECT CropFromMargins(const RECT& margins, ShownSize size) {
    return RECT{margins.left, margins.top, size.width - margins.right, size.height - margins.bottom};
}

void TurnMargins(RECT& margins, ShownSize& size, bool right) {
    const RECT m = margins;
    // Margins 1, 2, 3, 4 (left, top, right, bottom) turned right become 4, 1, 2, 3; a left turn
    // restores them.
    margins = right ? RECT{m.bottom, m.left, m.top, m.right} : RECT{m.top, m.right, m.bottom, m.left};
    std::swap(size.width, size.height);
}

bool IsSensibleCrop(const RECT& crop, ShownSize size) {
    return crop.left >= 0 && crop.top >= 0 && crop.right <= size.width && crop.bottom <= size.height &&
           crop.right - crop.left > 1 && crop.bottom - crop.top > 1;
}

RECT ShownMargins(const RECT& crop, ShownSize unturned, int rotation, bool mirror, ShownSize& shown) {
    RECT margins = MarginsFromCrop(crop, unturned);
    shown = unturned;
    // The mask keeps whole turns out: 4 gives none and 5 gives one.
    for (int i = 0; i < (rotation & 3); ++i) TurnMargins(margins, shown, true);
    if (mirror) std::swap(margins.left, margins.right);
    return margins;
}

RECT StoredCrop(const RECT& margins, ShownSize shown, int rotation, bool mirror) {
    RECT m = margins;
    // ShownMargins mirrors last, so the mirror has to be undone first; otherwise the turns would
    // move the wrong edges.
    if (mirror) std::swap(m.left, m.right);
    for (int i = 0; i < (rotation & 3); ++i) TurnMargins(m, shown, false);
    return CropFromMargins(m, shown);
}
