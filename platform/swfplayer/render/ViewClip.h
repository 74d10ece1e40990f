#pragma once
// Shapes reaching far past the view, cut to an area around it before QPainter draws them.
// QPainter's work for a line or curve grows with its length in pixels, however little of it
// shows: a movie's edges millions of pixels long (huge coordinates, or a huge scale) would
// take seconds a frame. What lies outside the area is cut away so that every pixel within
// it is drawn as before: a fill keeps its winding there (its outline clipped edge by edge to
// the area's sides), a line keeps its joins there (cut where it leaves the area, the area
// reaching past the view by more than its caps and joins). A curve wholly inside the area
// stays a curve; one wholly outside becomes its chord; one across a side is halved until
// each part is one or the other or too small to show.

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

namespace swfplayer {

// How far (device pixels) a shape may reach past the view and be drawn as it is: past
// any scale or pan ordinary movies make.
constexpr double kFarFromView = 16384;

// How far (device pixels) the area a shape is cut to reaches past the view, besides a
// line's caps and joins.
constexpr double kViewMargin = 64;

// Whether path, mapped by world, reaches farther than kFarFromView past view.
bool ReachesFar(const QPainterPath& path, const QTransform& world, const QRectF& view);

// The fill of path (its own coordinates, world to device pixels) as it shows within area
// (device pixels), in path's coordinates and fill rule.
QPainterPath ClipFill(const QPainterPath& path, const QTransform& world, const QRectF& area);

// The lines of path as they show within area: each subpath cut where it leaves the area.
QPainterPath ClipLines(const QPainterPath& path, const QTransform& world, const QRectF& area);

}  // namespace swfplayer
