/*
 * Turns pointer positions into hit codes, rotations, moves and sizes for a rectangle rotated about
 * its centre, keeping no state between calls. Hit testing and sizing turn the point back by the
 * rotation, so that the rest of their work is plain axis-aligned arithmetic. Limits stay
 * unrotated, so fit checks go the other way: corners are turned forward and then compared with the
 * limits. Where a wanted rotation or size does not fit, a search finds one that does. SizeArea
 * alone changes the area it is given; the other functions return their result or fill an array.
 */
#include "controls/picture/RotatedAreaGeometry.h"

#include <algorithm>
#include <cmath>

#include "support/Geometry.h"

namespace rotated_area {
namespace {

using frame_geometry::HitCode;

constexpr double kPi = 3.14159265358979323846;
// Corners may touch a limit; float areas land on it within this.
constexpr double kTouch = 0.01;

// With y growing downwards a positive angle turns clockwise on screen: (1, 0) turned by 90 becomes
// (0, 1). Passing the negated rotation undoes the turn, which is how points get into an area's own
// frame.
PointD Turn(PointD p, double degrees) {
    const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// The modulo comes after rounding because 359.7 rounds to 360, which must come out as 0.
int WholeDegrees(double dx, double dy) {
    double degrees = std::atan2(dy, dx) * 180 / kPi;
    if (degrees < 0) degrees += 360;
    return int(std::lround(degrees)) % 360;
}

// The remainder of a negative number is negative in C++, hence the added turn: -90 gives -90, then
// 270.
int Normalise(int degrees) {
    return ((degrees % 360) + 360) % 360;
}

// The tolerance widens the limits on all four sides, so a corner that rounding puts 0.005 beyond
// an edge still counts as touching it.
bool Inside(PointD p, const AreaF& limits) {
    return p.x >= limits.x - kTouch && p.y >= limits.y - kTouch && p.x <= limits.x + limits.width + kTouch &&
           p.y <= limits.y + limits.height + kTouch;
}

// Edges of an area in its own frame, relative to its centre.
struct Edges {
    // Measured from the centre the area had at the start, so after one edge moves, left and right
    // no longer have to be opposite numbers.
    double left, top, right, bottom;
};

Edges Lerp(const Edges& a, const Edges& b, double t) {
    return {a.left + (b.left - a.left) * t, a.top + (b.top - a.top) * t, a.right + (b.right - a.right) * t,
            a.bottom + (b.bottom - a.bottom) * t};
}

// Checking the four corners is enough: the limits are a convex rectangle, so when the corners lie
// inside, everything between them does too.
bool EdgesFit(const Edges& e, PointD centre, int rotation, const AreaF& limits) {
    const PointD corners[4] = {{e.left, e.top}, {e.right, e.top}, {e.right, e.bottom}, {e.left, e.bottom}};
    for (const PointD& c : corners) {
        const PointD p = Turn(c, rotation);
        if (!Inside({centre.x + p.x, centre.y + p.y}, limits)) return false;
    }
    return true;
}

// The largest t in [0, 1] for which Lerp(from, to, t) fits; from fits.
double LargestFit(const Edges& from, const Edges& to, PointD centre, int rotation, const AreaF& limits) {
    if (EdgesFit(to, centre, rotation, limits)) return 1;
    // Corners move in straight lines as t grows and the limits are convex, so once a corner has
    // left it cannot come back; that makes halving valid. low is a t known to fit throughout, so
    // the result fits even though the search stops after 40 halvings.
    double low = 0, high = 1;
    for (int i = 0; i < 40; ++i) {
        const double mid = (low + high) / 2;
        (EdgesFit(Lerp(from, to, mid), centre, rotation, limits) ? low : high) = mid;
    }
    return low;
}

}  // namespace

int Margin(int windowSide) {
    return std::min(windowSide / 5, 12);
}

int HitTestArea(const AreaF& area, int rotation, bool rotatable, int marginX, int marginY, PointD point) {
    const PointD centre{area.CentreX(), area.CentreY()};
    // Undoes the rotation, so the tests below can treat the area as upright with its centre at (0,
    // 0).
    PointD p = Turn({point.x - centre.x, point.y - centre.y}, -rotation);
    p = {std::round(p.x), std::round(p.y)};  // half away from zero
    const double halfW = area.width / 2.0, halfH = area.height / 2.0;
    if (p.x < -halfW - marginX || p.x > halfW + marginX || p.y < -halfH - marginY || p.y > halfH + marginY)
        return frame_geometry::HitOutside;
    // An area no wider or higher than twice its margin has no inside at all; each point on it then
    // counts as border.
    if (p.x > -halfW + marginX && p.x < halfW - marginX && p.y > -halfH + marginY && p.y < halfH - marginY)
        return frame_geometry::HitInside;
    const bool top = p.y <= -halfH + marginY, bottom = p.y >= halfH - marginY;
    const bool left = p.x <= -halfW + marginX, right = p.x >= halfW - marginX;
    const bool middleX = std::abs(p.x) <= marginX, middleY = std::abs(p.y) <= marginY;
    // Corners go before edges, and the first match wins when bands overlap on a small area. For a
    // 100 x 60 area with margins of 12, the point (-45, 25) from the centre is both bottom (25 >=
    // 18) and left (-45 <= -38), so it gives the rotation handle if the area is rotatable.
    if (top && left) return frame_geometry::HitTopLeft;
    if (top && right) return frame_geometry::HitTopRight;
    if (bottom && left) return rotatable ? frame_geometry::HitRotate : frame_geometry::HitBottomLeft;
    if (bottom && right) return frame_geometry::HitBottomRight;
    if (top && middleX) return frame_geometry::HitTop;
    if (bottom && middleX) return frame_geometry::HitBottom;
    if (left && middleY) return frame_geometry::HitLeft;
    if (right && middleY) return frame_geometry::HitRight;
    return frame_geometry::HitBorder;
}

void AreaCorners(const AreaF& area, int rotation, PointD corners[4]) {
    const double halfW = area.width / 2.0, halfH = area.height / 2.0;
    const PointD own[4] = {{-halfW, -halfH}, {halfW, -halfH}, {halfW, halfH}, {-halfW, halfH}};
    for (int i = 0; i < 4; ++i) {
        const PointD p = Turn(own[i], rotation);
        corners[i] = {area.CentreX() + p.x, area.CentreY() + p.y};
    }
}

int RotationFromPointer(const AreaF& area, PointD pointer) {
    const int pointerAngle = WholeDegrees(pointer.x - area.CentreX(), pointer.y - area.CentreY());
    // The corner's direction in the unturned area. For a square it is 135 degrees; a pointer
    // straight left of the centre is at 180, so the rotation becomes 45.
    const int cornerAngle = WholeDegrees(-area.width / 2.0, area.height / 2.0);
    return Normalise(pointerAngle - cornerAngle);
}

bool RotationFits(const AreaF& area, int rotation, const AreaF& limits) {
    PointD corners[4];
    AreaCorners(area, rotation, corners);
    return std::all_of(corners, corners + 4, [&](PointD p) { return Inside(p, limits); });
}

int RestrictRotation(const AreaF& area, int wanted, int current, const AreaF& limits) {
    wanted = Normalise(wanted);
    // Widens the search one degree at a time on both sides of the wanted angle; 180 steps reach
    // every whole degree, so falling out of the loop means that none fits.
    for (int step = 0; step <= 180; ++step) {
        // The nearer end of the blocked interval; from the side the pointer came on a tie.
        const int towardsCurrent = Normalise(current - wanted) <= 180 ? 1 : -1;
        // The side of the current rotation is tried first. With wanted 50 and current 30 the
        // difference normalises to 340, so the sign is -1 and 49 is tested before 51.
        for (int sign : {towardsCurrent, -towardsCurrent}) {
            const int angle = Normalise(wanted + sign * step);
            if (RotationFits(area, angle, limits)) return angle;
        }
    }
    return current;
}

AreaF MoveArea(const AreaF& area, double dx, double dy, bool snap, int gridWidth, int gridHeight,
               const AreaF& limits) {
    AreaF moved = area;
    double x = area.x + dx, y = area.y + dy;
    // Measures how far each edge is from its own nearest grid line and moves by the smaller
    // distance, the low edge winning a tie. With low 13, size 26 and grid 10 the edges are 3 and 1
    // away from 10 and 40, so the result is 40 - 26 = 14. A grid of 0 or less leaves the position
    // alone.
    auto snapAxis = [](double low, double size, int grid) {
        if (grid <= 0) return low;
        const double lowLine = std::round(low / grid) * grid,
                     highLine = std::round((low + size) / grid) * grid;
        return std::abs(lowLine - low) <= std::abs(highLine - (low + size)) ? lowLine : highLine - size;
    };
    if (snap) {
        x = snapAxis(x, area.width, gridWidth);
        y = snapAxis(y, area.height, gridHeight);
    }
    // Limits come after snapping and so take precedence: an area pushed back here may end up off
    // the grid. The comparison uses the unturned rectangle, as no rotation is passed in.
    if (x < limits.x)
        x = limits.x;
    else if (x + area.width > limits.x + limits.width)
        x = limits.x + limits.width - area.width;
    if (y < limits.y)
        y = limits.y;
    else if (y + area.height > limits.y + limits.height)
        y = limits.y + limits.height - area.height;
    moved.x = float(x);
    moved.y = float(y);
    return moved;
}

bool SizeArea(AreaF& area, int rotation, int hit, PointD pointer, const AreaF& limits, bool aspectLocked,
              double pixelAspect) {
    const bool movesLeft =
        hit == HitCode::HitLeft || hit == HitCode::HitTopLeft || hit == HitCode::HitBottomLeft;
    const bool movesRight =
        hit == HitCode::HitRight || hit == HitCode::HitTopRight || hit == HitCode::HitBottomRight;
    const bool movesTop = hit == HitCode::HitTop || hit == HitCode::HitTopLeft || hit == HitCode::HitTopRight;
    const bool movesBottom =
        hit == HitCode::HitBottom || hit == HitCode::HitBottomLeft || hit == HitCode::HitBottomRight;
    // A hit code that moves no edge, such as inside or the rotation handle, ends here with the
    // area untouched.
    if (!(movesLeft || movesRight || movesTop || movesBottom)) return false;
    if (aspectLocked && pixelAspect <= 0)
        pixelAspect = area.height > 0 ? double(area.width) / area.height : 1;

    const PointD centre{area.CentreX(), area.CentreY()};
    // Must happen before the turn below, while the pointer and the limits still share the same
    // unrotated axes.
    pointer.x = std::clamp<double>(pointer.x, limits.x, limits.x + limits.width);
    pointer.y = std::clamp<double>(pointer.y, limits.y, limits.y + limits.height);
    const PointD p = Turn({pointer.x - centre.x, pointer.y - centre.y}, -rotation);

    const Edges start{-area.width / 2.0, -area.height / 2.0, area.width / 2.0, area.height / 2.0};
    Edges want = start;
    // Sizes along each axis, away from the edges that stay.
    double width = start.right - start.left, height = start.bottom - start.top;
    // A pointer dragged past the opposite edge makes these sizes negative; the minimum handling
    // further down turns them positive again.
    if (movesLeft) width = start.right - p.x;
    if (movesRight) width = p.x - start.left;
    if (movesTop) height = start.bottom - p.y;
    if (movesBottom) height = p.y - start.top;

    const bool corner = (movesLeft || movesRight) && (movesTop || movesBottom);
    if (aspectLocked) {
        if (corner) {
            // Onto the diagonal through the fixed corner.
            const PointD fixed{movesLeft ? start.right : start.left, movesTop ? start.bottom : start.top};
            const double sx = movesLeft ? -1 : 1, sy = movesTop ? -1 : 1;
            const LineF diagonal{float(fixed.x), float(fixed.y), float(fixed.x + sx * kMinSide * pixelAspect),
                                 float(fixed.y + sy * kMinSide)};
            // For an 80 x 40 area with aspect 2 whose bottom-right corner is dragged to (60, 20)
            // from the centre, the fixed corner is (-40, -20) and the foot lies at (56, 28),
            // giving 96 x 48.
            const PointF foot = PerpendicularFoot(diagonal, PointF{float(p.x), float(p.y)});
            width = sx * (foot.x - fixed.x);
            height = width / pixelAspect;
        } else if (movesLeft || movesRight) {
            height = width / pixelAspect;
        } else {
            width = height * pixelAspect;
        }
        const double smaller = std::min(width, height);
        if (smaller < kMinSide) {
            // Scales both sides until the smaller reaches the minimum: 20 x 10 at aspect 2 becomes
            // 36 x 18. Negative or almost zero sizes cannot be scaled up this way, so the check
            // below replaces them with the smallest frame of that aspect.
            width *= kMinSide / std::max(smaller, 1e-6);
            height = width / pixelAspect;
            if (width < kMinSide || height < kMinSide) {
                width = pixelAspect >= 1 ? kMinSide * pixelAspect : kMinSide;
                height = width / pixelAspect;
            }
        }
    } else {
        // Raising the size of an axis that is not being dragged has no effect, because only
        // dragged edges are rebuilt from these sizes.
        width = std::max<double>(width, kMinSide);
        height = std::max<double>(height, kMinSide);
    }

    if (movesLeft) want.left = start.right - width;
    if (movesRight) want.right = start.left + width;
    if (movesTop) want.top = start.bottom - height;
    if (movesBottom) want.bottom = start.top + height;
    if (aspectLocked && !corner) {
        // The other side grows about the centre line.
        if (movesLeft || movesRight) {
            want.top = -height / 2;
            want.bottom = height / 2;
        } else {
            want.left = -width / 2;
            want.right = width / 2;
        }
    }

    Edges result = want;
    if (!EdgesFit(want, centre, rotation, limits)) {
        // LargestFit relies on a starting point that fits; without one there is nothing to shrink
        // back towards.
        if (!EdgesFit(start, centre, rotation, limits)) return false;
        if (aspectLocked) {
            // One t for all four edges makes width and height stop together instead of distorting
            // the shape.
            result = Lerp(start, want, LargestFit(start, want, centre, rotation, limits));
        } else {
            // Each axis is limited separately, horizontal first, so an edge blocked in one
            // direction does not hold up the other. The vertical step starts from the horizontal
            // result, which already fits.
            Edges horizontal = start;
            horizontal.left = want.left;
            horizontal.right = want.right;
            result = Lerp(start, horizontal, LargestFit(start, horizontal, centre, rotation, limits));
            Edges vertical = result;
            vertical.top = want.top;
            vertical.bottom = want.bottom;
            result = Lerp(result, vertical, LargestFit(result, vertical, centre, rotation, limits));
        }
    }

    // The centre shift is found in the area's own frame and has to be turned to screen axes, or
    // the opposite edge would drift. At rotation 90, moving the right edge out by 20 shifts the
    // own centre by (10, 0), which is (0, 10) on screen.
    const PointD newCentre =
        Turn({(result.left + result.right) / 2, (result.top + result.bottom) / 2}, rotation);
    const double newWidth = result.right - result.left, newHeight = result.bottom - result.top;
    area.width = float(newWidth);
    area.height = float(newHeight);
    area.x = float(centre.x + newCentre.x - newWidth / 2);
    area.y = float(centre.y + newCentre.y - newHeight / 2);
    return true;
}

}  // namespace rotated_area
