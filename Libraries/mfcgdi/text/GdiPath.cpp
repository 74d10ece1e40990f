/*
 * Converts outlines between QPainterPath and parallel arrays of integer points and type bytes, and
 * moves, scales and fills them. The type bytes carry the figure structure: a move starts a figure,
 * Bezier points come in threes, and the close flag sits on a figure's last point. The geometry
 * methods change coordinates only, so types stay valid through them.
 */
#include "Libraries/mfcgdi/text/GdiPath.h"

#include <QPainter>

#include <cmath>

namespace {
POINT Rounded(const QPointF& p) {
    return POINT{LONG(std::lround(p.x())), LONG(std::lround(p.y()))};
}
}  // namespace

bool GdiPath::GetFromPath(const QPainterPath& path) {
    if (path.elementCount() == 0) return false;
    // The outline is built in local arrays and moved into the members at the end, so the early
    // return leaves the old path whole.
    std::vector<POINT> newPoints;
    std::vector<BYTE> newTypes;
    std::size_t figureStart = 0;
    auto closeFigure = [&] {
        // A figure whose last point returns to its start is closed; the closing line is
        // implied by the flag, as in GDI's own glyph paths.
        if (newPoints.size() <= figureStart + 1) return;
        // The comparison uses rounded points, so ends less than a pixel apart can close too. A
        // square (0,0) (10,0) (10,10) (0,10) (0,0) loses its last point, and (0,10) becomes
        // PT_LINETO | PT_CLOSEFIGURE. A Bezier end point is kept, because its curve needs all
        // three points.
        if (newPoints.back() == newPoints[figureStart]) {
            if (newTypes.back() == PT_LINETO) {
                newPoints.pop_back();
                newTypes.pop_back();
            }
            // Dropping the line may leave just the move, which must not take the flag.
            if (newPoints.size() > figureStart + 1) newTypes.back() |= PT_CLOSEFIGURE;
        }
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                closeFigure();
                figureStart = newPoints.size();
                newPoints.push_back(Rounded(e));
                newTypes.push_back(PT_MOVETO);
                break;
            case QPainterPath::LineToElement:
                newPoints.push_back(Rounded(e));
                newTypes.push_back(PT_LINETO);
                break;
            case QPainterPath::CurveToElement:
            case QPainterPath::CurveToDataElement:
                newPoints.push_back(Rounded(e));
                newTypes.push_back(PT_BEZIERTO);
                break;
        }
    }
    closeFigure();
    if (newPoints.empty()) return false;
    points = std::move(newPoints);
    types = std::move(newTypes);
    return true;
}

QPainterPath GdiPath::ToPainterPath() const {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (std::size_t i = 0; i < points.size(); ++i) {
        QPointF p(points[i].x, points[i].y);
        switch (types[i] & ~PT_CLOSEFIGURE) {
            case PT_MOVETO:
                path.moveTo(p);
                break;
            case PT_BEZIERTO:
                if (i + 2 < points.size()) {
                    path.cubicTo(p, QPointF(points[i + 1].x, points[i + 1].y),
                                 QPointF(points[i + 2].x, points[i + 2].y));
                    // Skips to the curve's end point, so the close test below reads the flag of
                    // the last of the three.
                    i += 2;
                }
                break;
            default:
                path.lineTo(p);
                break;
        }
        if (types[i] & PT_CLOSEFIGURE) path.closeSubpath();
    }
    return path;
}

void GdiPath::Draw(QPainter& painter) const {
    painter.fillPath(ToPainterPath(), painter.brush());
}

RECT GdiPath::GetBounds() const {
    RECT r{};
    bool any = false;
    for (const POINT& p : points) {
        RECT cell{p.x, p.y, p.x + 1, p.y + 1};
        if (!any) {
            r = cell;
            any = true;
        } else {
            r = RECT{std::min(r.left, cell.left), std::min(r.top, cell.top), std::max(r.right, cell.right),
                     std::max(r.bottom, cell.bottom)};
        }
    }
    return r;
}

void GdiPath::Offset(LONG dx, LONG dy) {
    for (POINT& p : points) {
        p.x += dx;
        p.y += dy;
    }
}

void GdiPath::Scale(double sx, double sy, LONG cx, LONG cy) {
    for (POINT& p : points) {
        p.x = LONG(std::trunc((p.x - cx) * sx + cx));
        p.y = LONG(std::trunc((p.y - cy) * sy + cy));
    }
}

void GdiPath::FitToRect(LONG left, LONG top, LONG right, LONG bottom) {
    if (points.empty()) return;
    RECT b = GetBounds();
    // With the top left corner at the origin, scaling about 0 keeps it fixed, and the final offset
    // puts it on the target.
    Offset(-b.left, -b.top);
    // The span is the distance between extreme points, one less than the bounds' width. For x from
    // 0 to 8 and a target 17 wide, sx is 16 / 8 = 2, and 8 lands on 16, the last column.
    double spanX = double(b.right - b.left - 1);
    double sx = spanX > 0 ? double(right - left - 1) / spanX : 1.0;
    double sy = double(bottom - top) / double(b.bottom - b.top);
    Scale(sx, sy, 0, 0);
    Offset(left, top);
}
