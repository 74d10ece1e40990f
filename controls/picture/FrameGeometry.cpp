/*
 * Works out, without touching widgets, where an area-of-interest frame lies after a drag, a
 * resize, a fit or a snap command. FrameMapping converts between logical units and pixels;
 * dragging, hit testing and sizing then work in pixels, while snap commands work in logical units.
 * The only state kept between calls is the caller's FrameDrag, which DragFrame updates at each
 * pointer step. ApplySnapCommand may answer with a rectangle outside the limits, so its result
 * needs FitAoi before use.
 */
#include "controls/picture/FrameGeometry.h"

#include <algorithm>
#include <cstdlib>

#include "controls/picture/PictureMapping.h"
#include "support/gui/PlaneUtils.h"

namespace frame_geometry {

using picture_mapping::RoundHalfUp;

double FrameMapping::ScaleX() const {
    return logicalWidth > 0 ? double(pictureRect.right - pictureRect.left) / logicalWidth : 1.0;
}

double FrameMapping::ScaleY() const {
    return logicalHeight > 0 ? double(pictureRect.bottom - pictureRect.top) / logicalHeight : 1.0;
}

// The size is rounded apart from the position, so a frame of one logical size keeps its pixel size
// wherever it stands. At scale 0.4, logical 1 to 4 gives left 0 and width 1, so right 1; rounding
// the right edge itself (1.6) would give 2.
RECT FrameMapping::LogicalToClient(const RECT& logical) const {
    const double sx = ScaleX(), sy = ScaleY();
    const int x = RoundHalfUp(logical.left * sx) + pictureRect.left;
    const int y = RoundHalfUp(logical.top * sy) + pictureRect.top;
    return RECT{x, y, x + RoundHalfUp((logical.right - logical.left) * sx),
                y + RoundHalfUp((logical.bottom - logical.top) * sy)};
}

RECT FrameMapping::ClientToLogical(const RECT& client) const {
    const double sx = ScaleX(), sy = ScaleY();
    const int x = RoundHalfUp((client.left - pictureRect.left) / sx);
    const int y = RoundHalfUp((client.top - pictureRect.top) / sy);
    return RECT{x, y, x + RoundHalfUp((client.right - client.left) / sx),
                y + RoundHalfUp((client.bottom - client.top) / sy)};
}

bool FitAoi(RECT& r, const RECT& limits, double aspect) {
    const RECT original = r;
    FitRectToBounds(r, limits.left, limits.top, limits.right, limits.bottom, aspect);
    // The shared fit keeps the left and top at 0 or more; limits may start further in.
    if (r.left < limits.left) {
        // The right edge moves first, while r.left still holds the old value that the shift is
        // measured from. With limits.left 10, a span of 4 to 24 becomes 10 to 30.
        r.right += limits.left - r.left;
        r.left = limits.left;
    }
    if (r.top < limits.top) {
        r.bottom += limits.top - r.top;
        r.top = limits.top;
    }
    return r.left != original.left || r.top != original.top || r.right != original.right ||
           r.bottom != original.bottom;
}

namespace {

void OffsetRect(RECT& r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

// Moves r back inside the limits along each axis (right before left, bottom before top).
void PushInside(RECT& r, const RECT& limits) {
    // At most one shift runs per axis, so a frame wider than the limits ends with one edge on them
    // and the other beyond.
    if (r.right > limits.right)
        OffsetRect(r, limits.right - r.right, 0);
    else if (r.left < limits.left)
        OffsetRect(r, limits.left - r.left, 0);
    if (r.bottom > limits.bottom)
        OffsetRect(r, 0, limits.bottom - r.bottom);
    else if (r.top < limits.top)
        OffsetRect(r, 0, limits.top - r.top);
}

// x mod grid - grid / 2, the remainder of the integer division.
int SnapRemainder(int x, int grid) {
    // Subtracting this from x puts it on the middle of its grid cell: with grid 10, both 31
    // (remainder -4) and 37 (remainder 2) go to 35.
    return x % grid - grid / 2;
}

}  // namespace

RECT DragFrame(FrameDrag& drag, POINT pointer, bool shift, bool control, const RECT& pictureRect,
               const RECT& limits, int grid) {
    if (!shift) {
        drag.axisLock = 0;
    } else if (drag.axisLock == 0) {
        // The axis comes from the travel since the previous step, so drag.last must be read before
        // it is overwritten below. A travel of (4, -1) locks to horizontal; equal travel on both
        // axes locks to vertical.
        const int tx = pointer.x - drag.last.x, ty = pointer.y - drag.last.y;
        drag.axisLock = std::abs(tx) > std::abs(ty) ? 1 : 2;
        drag.lockPoint = drag.last;
    }
    drag.last = pointer;
    if (drag.axisLock == 1) pointer.y = drag.lockPoint.y;
    if (drag.axisLock == 2) pointer.x = drag.lockPoint.x;

    // Each step starts again from the rectangle at the press, so snapping and limit stops of
    // earlier steps do not add up.
    RECT r = drag.start;
    OffsetRect(r, pointer.x - drag.press.x, pointer.y - drag.press.y);
    if (control && grid > 0)
        OffsetRect(r, -SnapRemainder(r.left - pictureRect.left, grid),
                   -SnapRemainder(r.top - pictureRect.top, grid));
    // Runs after the grid snap, so a limit wins over the grid.
    PushInside(r, limits);
    return r;
}

int FrameHitTest(int width, int height, POINT p) {
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return HitOutside;
    const bool top = p.y < kBorder, bottom = p.y >= height - kBorder;
    const bool left = p.x < kBorder, right = p.x >= width - kBorder;
    const bool nearLeft = p.x < kHandleLength, nearRight = p.x >= width - kHandleLength;
    const bool nearTop = p.y < kHandleLength, nearBottom = p.y >= height - kHandleLength;
    // Corners come before edges because a corner point also lies in an edge's band. In a 100 x 60
    // frame, (4, 1) is the top left corner, (8, 1) the top edge and (4, 4) the inside.
    if ((top || left) && nearTop && nearLeft) return HitTopLeft;
    if ((top || right) && nearTop && nearRight) return HitTopRight;
    if ((bottom || left) && nearBottom && nearLeft) return HitBottomLeft;
    if ((bottom || right) && nearBottom && nearRight) return HitBottomRight;
    if (top) return HitTop;
    if (bottom) return HitBottom;
    if (left) return HitLeft;
    if (right) return HitRight;
    return HitInside;
}

RECT SizeFrame(const RECT& start, int hit, POINT pointer, const RECT& limits, int minWidth, int minHeight,
               double pixelAspect) {
    const bool movesLeft = hit == HitLeft || hit == HitTopLeft || hit == HitBottomLeft;
    const bool movesRight = hit == HitRight || hit == HitTopRight || hit == HitBottomRight;
    const bool movesTop = hit == HitTop || hit == HitTopLeft || hit == HitTopRight;
    const bool movesBottom = hit == HitBottom || hit == HitBottomLeft || hit == HitBottomRight;
    pointer.x = std::clamp<LONG>(pointer.x, limits.left, limits.right);
    pointer.y = std::clamp<LONG>(pointer.y, limits.top, limits.bottom);

    int width = start.right - start.left, height = start.bottom - start.top;
    if (movesLeft) width = start.right - pointer.x;
    if (movesRight) width = pointer.x - start.left;
    if (movesTop) height = start.bottom - pointer.y;
    if (movesBottom) height = pointer.y - start.top;
    width = std::max(width, minWidth);
    height = std::max(height, minHeight);

    // Room from the edges that stay to the limits in the directions the frame grows.
    const int roomWidth = movesLeft ? start.right - limits.left : limits.right - start.left;
    const int roomHeight = movesTop ? start.bottom - limits.top : limits.bottom - start.top;
    if (pixelAspect > 0) {
        const bool horizontalEdge = hit == HitTop || hit == HitBottom;
        if (horizontalEdge || ((movesTop || movesBottom) && (movesLeft || movesRight))) {
            height = RoundHalfUp(width / pixelAspect);
            if (!horizontalEdge) width = RoundHalfUp(height * pixelAspect);
        } else {
            width = RoundHalfUp(height * pixelAspect);
        }
        // Height is capped before width. With pixel aspect 2 and room for 80 x 50, a size of 120 x
        // 60 becomes 100 x 50, then 80 x 40; the second cap only lowers the height, so the first
        // still holds.
        if (height > roomHeight) {
            height = roomHeight;
            width = RoundHalfUp(height * pixelAspect);
        }
        if (width > roomWidth) {
            width = roomWidth;
            height = RoundHalfUp(width / pixelAspect);
        }
    }
    width = std::min(width, roomWidth);
    height = std::min(height, roomHeight);

    // A side that is not dragged keeps its left or top edge and grows right or down, matching the
    // room measured above.
    RECT r = start;
    if (movesLeft)
        r.left = r.right - width;
    else
        r.right = r.left + width;
    if (movesTop)
        r.top = r.bottom - height;
    else
        r.bottom = r.top + height;
    return r;
}

MinSize MinTrackSize(int minLogicalWidth, int minLogicalHeight, double scaleX, double scaleY,
                     bool aspectLocked, double aspect) {
    MinSize size;
    size.width = RoundHalfUp(minLogicalWidth * scaleX);
    size.height = aspectLocked && aspect > 0 ? RoundHalfUp(size.width / aspect)
                                             : RoundHalfUp(minLogicalHeight * scaleY);
    MinSize floor;
    if (!aspectLocked) {
        floor = {25, 25};
    } else if (aspect > 0 && aspect <= 1) {
        const double pixelAspect = aspect * scaleX / scaleY;
        floor = {15, RoundHalfUp(15 / pixelAspect)};
    }
    // Whatever the floor, a frame keeps room for its corner handles so that it stays in sight.
    const int system = 2 * kHandleLength;
    // Each side takes its own maximum, so the result need not keep the aspect: a locked 10 x 5
    // with aspect 2 has no floor and becomes 12 x 12.
    return {std::max({size.width, floor.width, system}), std::max({size.height, floor.height, system})};
}

RECT ApplySnapCommand(int command, const RECT& aoi, const RECT& limits) {
    const int width = aoi.right - aoi.left, height = aoi.bottom - aoi.top;
    RECT r = aoi;
    switch (command) {
        case SnapCenter: {
            const int dx = (limits.left + limits.right) / 2 - (aoi.right + aoi.left) / 2;
            const int dy = (limits.top + limits.bottom) / 2 - (aoi.bottom + aoi.top) / 2;
            OffsetRect(r, dx, dy);
            break;
        }
        case SnapLeft:
            r = RECT{0, aoi.top, width, aoi.bottom};
            break;
        case SnapRight:
            r = RECT{limits.right - width, aoi.top, limits.right, aoi.bottom};
            break;
        case SnapTop:
            r = RECT{aoi.left, 0, aoi.right, height};
            break;
        case SnapBottom:
            r = RECT{aoi.left, limits.bottom - height, aoi.right, limits.bottom};
            break;
        case ExpandWidth:
            // Starts at 0 even if the limits do not; the later fit shifts it. With limits 10 to
            // 110 this gives 0 to 100, which FitAoi moves to 10 to 110.
            r = RECT{0, aoi.top, limits.right - limits.left, aoi.bottom};
            break;
        case ExpandHeight:
            r = RECT{aoi.left, 0, aoi.right, limits.bottom - limits.top};
            break;
        case ExpandBoth:
            r = limits;
            break;
        default:
            break;
    }
    return r;
}

}  // namespace frame_geometry
