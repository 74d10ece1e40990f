#pragma once
// The geometry of an area-of-interest frame over a picture window, without widgets: the
// mapping between logical units and the window's pixels, fitting into limits, one step of a
// drag (Shift keeps the first axis, Control snaps to the grid, limits stop it), sizing with
// a locked aspect, the snap menu's commands and the smallest size a frame may take.
// Rectangles are right- and bottom-exclusive; client means the picture window's pixels.

#include "platform/Win32Types.h"

namespace frame_geometry {

// Hit codes of a point on a frame or area, shared with the rotatable editor: where a press
// starts a move, a size from an edge or corner, or a rotation.
enum HitCode {
    HitOutside = 0,
    HitInside = 1,
    HitBorder = 2,
    HitTop = 3,
    HitLeft = 4,
    HitBottom = 5,
    HitRight = 6,
    HitTopLeft = 7,
    HitTopRight = 8,
    HitBottomLeft = 9,
    HitBottomRight = 10,
    HitRotate = 11,
};

// The width of a frame's border band in pixels; the handles are 6 pixels long.
inline constexpr int kBorder = 3;
inline constexpr int kHandleLength = 6;
inline constexpr int kGrid = 10;

// A frame's logical units over the displayed picture.
struct FrameMapping {
    RECT pictureRect{0, 0, 0, 0};  // client pixels
    int logicalWidth = 0;
    int logicalHeight = 0;

    double ScaleX() const;  // picture pixels per logical unit; 1 with no logical width
    double ScaleY() const;
    RECT LogicalToClient(const RECT& logical) const;
    RECT ClientToLogical(const RECT& client) const;
};

// Fits r into the limits (a side larger than the limits takes their extent; with a nonzero
// aspect, width / height, the shape is corrected) and shifts it inside them on every side.
// True when r changed.
bool FitAoi(RECT& r, const RECT& limits, double aspect);

// A drag of a frame: the press, the rectangle the frame had, and the axis Shift locked
// (0 none, 1 horizontal only, 2 vertical only). Start one with StartDrag.
struct FrameDrag {
    POINT press{0, 0};
    RECT start{0, 0, 0, 0};
    int axisLock = 0;
    POINT last{0, 0};       // the pointer of the previous step (starts as the press)
    POINT lockPoint{0, 0};  // the pointer when Shift locked the axis
};

inline FrameDrag StartDrag(POINT press, const RECT& start) {
    return FrameDrag{press, start, 0, press, press};
}

// Where a dragged frame goes for the pointer at `pointer` (client pixels): the start moved
// by the travel; with Shift only along the axis of the first travel under Shift; with
// Control its top-left on k x grid + grid / 2 from the picture's origin; then pushed back
// inside the limits (client pixels).
RECT DragFrame(FrameDrag& drag, POINT pointer, bool shift, bool control, const RECT& pictureRect,
               const RECT& limits, int grid = kGrid);

// Where a point of a frame of that size lies: HitInside, or the edge or corner of the
// border band (corners reach kHandleLength along each side).
int FrameHitTest(int width, int height, POINT p);

// The frame's rectangle when its edge or corner `hit` (HitTop .. HitBottomRight) is dragged
// to the pointer: the opposite edge or corner stays; at least minWidth x minHeight; within
// the limits (client pixels); with pixelAspect > 0 (width / height in pixels) the other
// side follows the dragged one, the larger side giving way where a limit stops it.
RECT SizeFrame(const RECT& start, int hit, POINT pointer, const RECT& limits, int minWidth, int minHeight,
               double pixelAspect);

// The smallest size in pixels a frame takes: the minimum logical size scaled, the height
// from the width through the aspect when locked, but never below the floor: 25 x 25
// unlocked, 15 x (15 / pixel aspect) locked with an aspect of at most 1, none above; and
// never below twice the handle length, the least in which a frame shows its handles.
struct MinSize {
    int width = 0;
    int height = 0;
};
MinSize MinTrackSize(int minLogicalWidth, int minLogicalHeight, double scaleX, double scaleY,
                     bool aspectLocked, double aspect);

// Commands of the frame's snap menu.
enum SnapCommand {
    SnapCenter = 100,
    SnapLeft = 101,
    SnapRight = 102,
    SnapTop = 103,
    SnapBottom = 104,
    ExpandWidth = 105,
    ExpandHeight = 106,
    ExpandBoth = 107,
};

// The rectangle a snap command asks for (before it is fitted into the limits), from the
// area of interest and the limits, both logical.
RECT ApplySnapCommand(int command, const RECT& aoi, const RECT& limits);

}  // namespace frame_geometry
