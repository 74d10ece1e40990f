#pragma once
// The geometry of the rotatable area-of-interest editor, without widgets: an area is an
// unrotated rectangle turned by whole degrees (clockwise on screen) about its centre.
// Hit codes are those of frame_geometry::HitCode. Coordinates are the owner's pixels
// unless named logical.

#include "controls/picture/FrameGeometry.h"

namespace rotated_area {

struct AreaF {
    float x = 0, y = 0, width = 0, height = 0;
    float CentreX() const { return x + width / 2; }
    float CentreY() const { return y + height / 2; }
    bool operator==(const AreaF&) const = default;
};

struct PointD {
    double x = 0, y = 0;
};

// The smallest side a user can size an area to, in pixels (the handle size).
inline constexpr float kMinSide = 18;

// The margins of the border band for a window of that size: min(size / 5, 12).
int Margin(int windowSide);

// The hit code of the point: 0 outside the area inflated by the margins, 1 inside it
// deflated by them, else the border's edge, corner or plain border (2); the bottom-left
// corner is the rotation handle (11) when the area is rotatable. The point is first turned
// back by the rotation about the area's centre.
int HitTestArea(const AreaF& area, int rotation, bool rotatable, int marginX, int marginY, PointD point);

// The area's corners turned by the rotation: top-left, top-right, bottom-right, bottom-left.
void AreaCorners(const AreaF& area, int rotation, PointD corners[4]);

// The rotation that puts the bottom-left corner's direction from the centre under the
// pointer: both angles in whole degrees, the result in 0 .. 359.
int RotationFromPointer(const AreaF& area, PointD pointer);

// True when every corner of the area turned by the rotation lies within the limits.
bool RotationFits(const AreaF& area, int rotation, const AreaF& limits);

// The wanted rotation, or when a corner would cross a limit there, the nearest whole
// degree at which none does; the current rotation when no angle fits.
int RestrictRotation(const AreaF& area, int wanted, int current, const AreaF& limits);

// The area moved by (dx, dy) logical units; with snapping the one of its left and right
// edges nearer to a grid line lands on it (the other follows), likewise top or bottom; then
// any side beyond a limit is moved onto it. All logical.
AreaF MoveArea(const AreaF& area, double dx, double dy, bool snap, int gridWidth, int gridHeight,
               const AreaF& limits);

// The area with its edge or corner `hit` (3 .. 10) dragged to the pointer in its own
// turned frame: the opposite edge or corner stays put on screen; sizes at least kMinSide
// (with a locked aspect the smaller side); every corner kept within the limits. With a
// locked aspect (pixelAspect = width / height in pixels) a corner follows the diagonal
// and an edge sizes the other side about the centre line. False, area unchanged, when no
// size fits.
bool SizeArea(AreaF& area, int rotation, int hit, PointD pointer, const AreaF& limits, bool aspectLocked,
              double pixelAspect);

}  // namespace rotated_area
