#include "platform/swfplayer/render/DrawnWork.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace swfplayer {

namespace {

double Length(QPointF a, QPointF b) {
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

// The crossings of one path's edges with the view's rows, and what more of them cost.
class PathCrossings {
  public:
    PathCrossings(Crossings kind, int rows, double spread)
        : rows_(kind == Crossings::kNone ? 0 : rows), spread_(spread) {}
    // The cost of an edge spanning ys (device) crossing each row between the least and most
    // of them (and the spread past them) times, each crossing counting weight; counted as
    // charged.
    double Add(std::initializer_list<double> ys, int times, double weight) {
        if (rows_ <= 0 || std::any_of(ys.begin(), ys.end(), [](double y) { return std::isnan(y); })) return 0;
        const auto [low, high] = std::minmax(ys);
        const double spanned = std::min<double>(rows_, high + spread_) - std::max(0.0, low - spread_);
        if (!(spanned > 0)) return 0;
        const double n = std::ceil(spanned) * times;
        // Each crossing costs weight * min(counted / kCrossingsAPixel, kMaxCrossingCost),
        // counted growing by weight a crossing: summed in closed form.
        const double capAt = kMaxCrossingCost * kCrossingsAPixel;
        const double below = std::clamp(std::ceil((capAt - counted_) / weight), 0.0, n);
        const double cost =
            weight * (below * counted_ + weight * below * (below - 1) / 2) / kCrossingsAPixel +
            weight * (n - below) * kMaxCrossingCost;
        counted_ += weight * n;
        return cost;
    }

  private:
    int rows_;
    double spread_;
    double counted_ = 0;
};

// QPainter's fill walks an edge with no width on the device fast, row by row.
constexpr double kVerticalWeight = 1.0 / 6;
constexpr double kSubpixel = 1.0 / 256;

}  // namespace

QPainterPath WithinWork(const QPainterPath& path, const QTransform& world, const EdgeCosts& costs,
                        double& work, bool& cut) {
    const int n = path.elementCount();
    PathCrossings crossings(costs.crossings, costs.rows, costs.spread);
    const double reach = costs.reach;
    QPointF at;
    double left = work;
    int kept = n;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF to = world.map(QPointF(e.x, e.y));
        double length = 0;
        double crossed = 0;
        if (e.type == QPainterPath::LineToElement) {
            length = Length(at, to);
            crossed = crossings.Add({at.y(), to.y()}, 1,
                                    std::abs(to.x() - at.x()) < kSubpixel ? kVerticalWeight : 1);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < n) {
            // A curve lies within its control polygon: that length bounds its own, and
            // it crosses a row once where the polygon runs one way, else twice at most.
            const QPointF c2 = world.map(QPointF(path.elementAt(i + 1).x, path.elementAt(i + 1).y));
            const QPointF end = world.map(QPointF(path.elementAt(i + 2).x, path.elementAt(i + 2).y));
            length = Length(at, to) + Length(to, c2) + Length(c2, end);
            const bool oneWay = (at.y() <= to.y() && to.y() <= c2.y() && c2.y() <= end.y()) ||
                                (at.y() >= to.y() && to.y() >= c2.y() && c2.y() >= end.y());
            crossed = crossings.Add({at.y(), to.y(), c2.y(), end.y()}, oneWay ? 1 : 2, 1);
            at = end;
        }
        const double cost =
            1 + costs.weight * std::min(std::isfinite(length) ? length : reach, reach) + crossed;
        if (cost > left) {
            kept = i;
            break;
        }
        left -= cost;
        if (e.type == QPainterPath::CurveToElement)
            i += 2;
        else
            at = to;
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

bool StrokedAsOneOutline(const QPainterPath& path) {
    int segments = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::ElementType type = path.elementAt(i).type;
        if (type == QPainterPath::MoveToElement)
            segments = 0;
        else if (type == QPainterPath::CurveToElement || ++segments > 1)
            return true;
    }
    return false;
}

}  // namespace swfplayer
