/*
 * Computes the layout of the navigation index from its settings, the frame rectangle and the
 * number of entries. ComputeIndexGrid first decides lanes and lines; ComputeIndexGeometry turns
 * them into the band, the centred viewport and the arrows. Viewport and arrows are relative to the
 * band's corner, while the band has the frame's coordinates.
 */
#include "content/IndexGeometry.h"

#include <algorithm>
#include <cstdint>

bool IsHorizontalIndex(const IndexSettings& settings) {
    return settings.position == IndexSettings::kTop || settings.position == IndexSettings::kBottom;
}

int IndexThumbnailSize(const IndexSettings& settings) {
    // The lower bound also keeps the cell pitch at 22 or more, so the divisions by it can't fail.
    return int(std::clamp<DWORD>(settings.thumbnailSize, kMinIndexThumbnail, kMaxIndexThumbnail));
}

IndexGrid ComputeIndexGrid(const IndexSettings& settings, const RECT& frame, std::size_t entries) {
    const std::int64_t cell = IndexCell(settings);
    const std::int64_t width = std::max<std::int64_t>(0, std::int64_t(frame.right) - frame.left);
    const std::int64_t height = std::max<std::int64_t>(0, std::int64_t(frame.bottom) - frame.top);
    const bool horizontal = IsHorizontalIndex(settings);
    const std::int64_t across = horizontal ? height : width;
    const std::int64_t along = horizontal ? width : height;

    std::int64_t lanes = std::max<DWORD>(settings.lanes, 1);
    // With a cell of 70 and 200 pixels across, 5 lanes would need 350, so 2 remain. The 64-bit
    // product can't overflow even for the largest stored lane count.
    if (lanes * cell > across) lanes = std::max<std::int64_t>(across / cell, 1);
    // Capping the entries at 2^30 lets the line counts fit the int fields of the result.
    const std::int64_t n = std::int64_t(std::min<std::size_t>(entries, 1u << 30));
    // Rounds up, so 7 entries in 2 lanes take 4 lines.
    const std::int64_t total = (n + lanes - 1) / lanes;
    const std::int64_t capacity = along > kIndexGap ? (along - kIndexGap) / cell : 0;
    std::int64_t visible = total;
    // With 600 pixels along and a cell of 70, 594 / 70 gives 8 lines. Ten lines don't fit, so the
    // arrows take their share and (600 - 80 - 6) / 70 leaves 7. The total is at least 1 here,
    // which keeps the clamp's bounds in order.
    if (total > capacity) {
        // Room for the two arrows.
        const std::int64_t room = along - 2 * kIndexArrowLength - kIndexGap;
        visible = std::clamp<std::int64_t>(room > 0 ? room / cell : 0, 1, total);
    }
    return IndexGrid{int(lanes), int(total), int(visible)};
}

IndexGeometry ComputeIndexGeometry(const IndexSettings& settings, const RECT& frame, std::size_t entries) {
    const IndexGrid grid = ComputeIndexGrid(settings, frame, entries);
    const int cell = IndexCell(settings);
    const int thick = grid.lanes * cell;
    const int thickness = thick + kIndexGap;

    IndexGeometry g;
    g.totalLines = grid.totalLines;
    g.visibleLines = grid.visibleLines;
    g.lanes = grid.lanes;
    g.band = frame;
    switch (settings.position) {
        case IndexSettings::kRight:
            g.band.left = frame.right - thickness;
            break;
        case IndexSettings::kTop:
            g.band.bottom = frame.top + thickness;
            break;
        case IndexSettings::kBottom:
            g.band.top = frame.bottom - thickness;
            break;
        default:
            g.band.right = frame.left + thickness;
            break;
    }
    const bool horizontal = IsHorizontalIndex(settings);
    // An index without entries has an empty viewport rather than an inverted one.
    const int along = std::max(grid.visibleLines * cell - kIndexGap, 0);
    const int across = std::max(thick - kIndexGap, 0);
    const int vw = horizontal ? along : across, vh = horizontal ? across : along;
    const int bw = g.band.right - g.band.left, bh = g.band.bottom - g.band.top;
    // In a vertical band of 76 x 600 with one lane, the 64 x 484 viewport starts at (6, 58).
    const int x = (bw - vw) / 2, y = (bh - vh) / 2;
    g.viewport = RECT{x, y, x + vw, y + vh};

    const RECT& vp = g.viewport;
    // Half of the gap that the band has beyond its lanes, so the arrows sit centred across it.
    const int inset = 3;
    if (horizontal) {
        g.firstArrow = RECT{vp.left - kIndexArrowLength, inset, vp.left, inset + thick};
        g.secondArrow = RECT{vp.right + 1, inset, vp.right + 1 + kIndexArrowLength, inset + thick};
    } else {
        g.firstArrow = RECT{inset, vp.top - kIndexArrowLength, inset + thick, vp.top};
        // In the same example the first arrow spans 18 to 58 and the second 543 to 583. Both are
        // set even when every line fits.
        g.secondArrow = RECT{inset, vp.bottom + 1, inset + thick, vp.bottom + 1 + kIndexArrowLength};
    }
    return g;
}
