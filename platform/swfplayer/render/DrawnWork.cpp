#include "platform/swfplayer/render/DrawnWork.h"

#include <algorithm>
#include <cmath>

namespace swfplayer {

namespace {

double Length(QPointF a, QPointF b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); }

}  // namespace

QPainterPath WithinWork(const QPainterPath& path, const QTransform& world, double reach, double weight,
                        double& work, bool& cut) {
    const int n = path.elementCount();
    QPointF at;
    double left = work;
    int kept = n;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF to = world.map(QPointF(e.x, e.y));
        double length = 0;
        if (e.type == QPainterPath::LineToElement) {
            length = Length(at, to);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < n) {
            // A curve lies within its control polygon: that length bounds its own.
            const QPointF c2 = world.map(QPointF(path.elementAt(i + 1).x, path.elementAt(i + 1).y));
            const QPointF end = world.map(QPointF(path.elementAt(i + 2).x, path.elementAt(i + 2).y));
            length = Length(at, to) + Length(to, c2) + Length(c2, end);
            at = end;
        }
        const double cost = 1 + weight * std::min(std::isfinite(length) ? length : reach, reach);
        if (cost > left) {
            kept = i;
            break;
        }
        left -= cost;
        if (e.type == QPainterPath::CurveToElement) i += 2;
        else at = to;
    }
    if (kept == n) {
        work = left;
        return path;
    }
    work = 0;
    cut = true;
    QPainterPath part;
    part.setFillRule(path.fillRule());
    for (int i = 0; i < kept; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            part.moveTo(e);
        } else if (e.type == QPainterPath::LineToElement) {
            part.lineTo(e);
        } else if (e.type == QPainterPath::CurveToElement) {
            part.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
        }
    }
    return part;
}

}  // namespace swfplayer
