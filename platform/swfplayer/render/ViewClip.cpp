#include "platform/swfplayer/render/ViewClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace swfplayer {

namespace {

// Halvings of a curve across the area's side, and the size in pixels below which a part of
// it is drawn as its chord: a part across a side lies within its size of the side, and the
// area reaches past the view by twice as much (kViewMargin).
constexpr int kMaxHalvings = 40;
constexpr double kTinyPart = kViewMargin / 2;

// A point of an outline: where a piece ends, the piece (a line or a cubic curve) arriving
// there, in the path's coordinates; and the point in device pixels.
struct Node {
    QPointF at, device;
    bool curve = false;
    QPointF c1, c2;
};

struct Mapper {
    const QTransform& world;
    Node Line(QPointF at) const { return {at, world.map(at), false, {}, {}}; }
};

bool Finite(QPointF p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Adds the cubic from..to as pieces: inside the area a curve, outside it a chord.
void AddCurve(std::vector<Node>& out, const Mapper& map, QPointF p0, QPointF c1, QPointF c2, QPointF p3,
              const QRectF& area, int halvings = 0) {
    const std::array<QPointF, 4> d = {map.world.map(p0), map.world.map(c1), map.world.map(c2), map.world.map(p3)};
    double left = d[0].x(), right = left, top = d[0].y(), bottom = top;
    bool finite = true;
    for (const QPointF& q : d) {
        finite = finite && Finite(q);
        left = std::min(left, q.x());
        right = std::max(right, q.x());
        top = std::min(top, q.y());
        bottom = std::max(bottom, q.y());
    }
    if (finite && left >= area.left() && right <= area.right() && top >= area.top() && bottom <= area.bottom()) {
        out.push_back({p3, d[3], true, c1, c2});
        return;
    }
    const bool apart = right < area.left() || left > area.right() || bottom < area.top() || top > area.bottom();
    if (!finite || apart || halvings >= kMaxHalvings || (right - left < kTinyPart && bottom - top < kTinyPart)) {
        out.push_back(map.Line(p3));
        return;
    }
    const QPointF a = (p0 + c1) / 2, b = (c1 + c2) / 2, c = (c2 + p3) / 2;
    const QPointF ab = (a + b) / 2, bc = (b + c) / 2, mid = (ab + bc) / 2;
    AddCurve(out, map, p0, a, ab, mid, area, halvings + 1);
    AddCurve(out, map, mid, bc, c, p3, area, halvings + 1);
}

// The path's subpaths as nodes, the first of each its start; curves across the area's
// sides halved.
std::vector<std::vector<Node>> Subpaths(const QPainterPath& path, const Mapper& map, const QRectF& area) {
    std::vector<std::vector<Node>> all;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        const QPointF at(e.x, e.y);
        if (e.isMoveTo() || all.empty()) {
            all.emplace_back();
            if (all.size() == 1) all.back().reserve(std::size_t(count) + 1);
            all.back().push_back(map.Line(at));
            if (e.isMoveTo()) continue;
        }
        if (e.isCurveTo() && i + 2 < count) {
            const QPointF c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
            const QPointF to(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            AddCurve(all.back(), map, all.back().back().at, at, c2, to, area);
            i += 2;
        } else {
            all.back().push_back(map.Line(at));
        }
    }
    return all;
}

void AddPiece(QPainterPath& out, const Node& n) {
    if (n.curve)
        out.cubicTo(n.c1, n.c2, n.at);
    else
        out.lineTo(n.at);
}

// One side of the area: inside when side(device point) >= 0.
struct Side {
    int axis;      // 0 x, 1 y
    double edge;   // the side's coordinate
    double sense;  // +1: inside past it, -1: inside before it
    double Of(QPointF d) const { return ((axis == 0 ? d.x() : d.y()) - edge) * sense; }
};

// Where the line from a to b (one inside the side, one not) crosses it.
Node Crossing(const Mapper& map, const Node& a, const Node& b, const Side& side) {
    const double fa = side.Of(a.device), fb = side.Of(b.device);
    const double t = fa / (fa - fb);
    Node n;
    n.at = a.at + (b.at - a.at) * t;
    n.device = a.device + (b.device - a.device) * t;
    (side.axis == 0 ? n.device.rx() : n.device.ry()) = side.edge;
    (void)map;
    return n;
}

}  // namespace

bool ReachesFar(const QPainterPath& path, const QTransform& world, const QRectF& view) {
    const QRectF box = world.mapRect(path.controlPointRect());
    const QRectF near = view.adjusted(-kFarFromView, -kFarFromView, kFarFromView, kFarFromView);
    return !(box.left() >= near.left() && box.right() <= near.right() && box.top() >= near.top() &&
             box.bottom() <= near.bottom());
}

QPainterPath ClipFill(const QPainterPath& path, const QTransform& world, const QRectF& area) {
    const Mapper map{world};
    QPainterPath out;
    out.setFillRule(path.fillRule());
    const std::array<Side, 4> sides = {Side{0, area.left(), 1}, Side{0, area.right(), -1}, Side{1, area.top(), 1},
                                       Side{1, area.bottom(), -1}};
    for (std::vector<Node>& ring : Subpaths(path, map, area)) {
        // A fill's subpath closes back to its start: the start is the last node's end.
        if (ring.size() < 2) continue;
        if (ring.back().at != ring.front().at) ring.push_back(ring.front());
        ring.erase(ring.begin());
        // Each side in turn: what lies past it goes, the outline running along it instead,
        // which keeps the winding of every point on the inner side.
        for (const Side& side : sides) {
            std::vector<Node> kept;
            kept.reserve(2 * ring.size() + 4);
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const Node& from = ring[(i + ring.size() - 1) % ring.size()];
                const Node& to = ring[i];
                const bool fromIn = side.Of(from.device) >= 0, toIn = side.Of(to.device) >= 0;
                if (toIn) {
                    if (!fromIn) {
                        kept.push_back(Crossing(map, from, to, side));
                        kept.push_back({to.at, to.device, false, {}, {}});
                    } else {
                        kept.push_back(to);
                    }
                } else if (fromIn) {
                    kept.push_back(Crossing(map, from, to, side));
                }
            }
            ring = std::move(kept);
            if (ring.size() < 3) break;
        }
        if (ring.size() < 3) continue;
        out.moveTo(ring.back().at);
        for (const Node& n : ring) AddPiece(out, n);
        out.closeSubpath();
    }
    return out;
}

QPainterPath ClipLines(const QPainterPath& path, const QTransform& world, const QRectF& area) {
    const Mapper map{world};
    QPainterPath out;
    for (const std::vector<Node>& sub : Subpaths(path, map, area)) {
        // The parts of the subpath within the area, each a start and the pieces after it.
        std::vector<std::vector<Node>> runs;
        bool open = false;  // the last run goes on from the pen
        for (std::size_t i = 1; i < sub.size(); ++i) {
            const Node& from = sub[i - 1];
            const Node& to = sub[i];
            if (to.curve) {  // wholly inside
                if (!open) runs.push_back({from});
                runs.back().push_back(to);
                open = true;
                continue;
            }
            // The line's part inside the area (Liang-Barsky).
            double t0 = 0, t1 = 1;
            const QPointF d = to.device - from.device;
            bool shows = Finite(from.device) && Finite(to.device);
            const std::array<std::pair<double, double>, 4> bounds = {
                std::pair{-d.x(), from.device.x() - area.left()}, std::pair{d.x(), area.right() - from.device.x()},
                std::pair{-d.y(), from.device.y() - area.top()}, std::pair{d.y(), area.bottom() - from.device.y()}};
            for (const auto& [p, q] : bounds) {
                if (!shows) break;
                if (p == 0) {
                    shows = q >= 0;
                } else if (p < 0) {
                    t0 = std::max(t0, q / p);
                } else {
                    t1 = std::min(t1, q / p);
                }
            }
            if (!shows || t0 > t1) {
                open = false;
                continue;
            }
            auto along = [&](double t) {
                return t == 0 ? from
                       : t == 1 ? Node{to.at, to.device, false, {}, {}}
                                : Node{from.at + (to.at - from.at) * t, {}, false, {}, {}};
            };
            if (!open || t0 > 0) runs.push_back({along(t0)});
            runs.back().push_back(along(t1));
            open = t1 == 1;
        }
        // A closed subpath cut somewhere else keeps its join at the start.
        const bool closed = sub.size() > 2 && sub.back().at == sub.front().at;
        if (closed && runs.size() > 1 && open && runs.front().front().at == sub.front().at) {
            runs.back().insert(runs.back().end(), runs.front().begin() + 1, runs.front().end());
            runs.erase(runs.begin());
        }
        for (const std::vector<Node>& run : runs) {
            if (run.size() < 2) continue;
            out.moveTo(run.front().at);
            for (std::size_t i = 1; i < run.size(); ++i) AddPiece(out, run[i]);
        }
    }
    return out;
}

}  // namespace swfplayer
