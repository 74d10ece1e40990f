#include "platform/swfplayer/movie/Shape.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>
#include <optional>
#include <numeric>

#include "platform/ResidentMemory.h"
#include "platform/WorkCheckpoint.h"
#include "platform/swfplayer/movie/Error.h"
#include "platform/swfplayer/movie/Reader.h"
#include "platform/swfplayer/movie/Records.h"

namespace swfplayer {

namespace {

// Bounds on what one shape may hold, far above what real movies use.
constexpr std::size_t kMaxEdges = 1'000'000;
constexpr int kMaxGroups = 4096;
// Edges read between two looks at whether the reading is to end.
constexpr std::size_t kEdgesBetweenCheckpoints = 4096;
// A path's own part beside its elements, and a style's place in an outline's layer.
constexpr std::size_t kPathBytes = 64 + sizeof(ShapeOutline::Fill);

// What a style holds beside its own bytes: its gradient's stops.
std::size_t HeldBeside(const FillStyle& f) {
    return f.stops.empty() ? 0 : f.stops.capacity() * sizeof(GradientStop) + kBlockBytes;
}

QColor ReadColor(Reader& r, int version) {
    return version >= 3 ? ReadRgba(r) : ReadRgb(r);
}

std::size_t ReadCount(Reader& r, int version) {
    std::size_t n = r.U8();
    if (n == 0xff && version >= 2) n = r.U16();
    return n;
}

void ReadGradient(Reader& r, FillStyle& f, int version) {
    const int head = r.U8();
    f.spread = std::min((head >> 6) & 3, 2);
    f.linearRgb = ((head >> 4) & 3) == 1;
    const int count = head & 0x0f;
    for (int i = 0; i < count; ++i) {
        const float ratio = r.U8() / 255.f;
        f.stops.push_back({ratio, ReadColor(r, version)});
    }
    if (f.type == FillStyle::Focal) f.focal = std::clamp(r.Fixed8(), -1.f, 1.f);
}

FillStyle ReadFill(Reader& r, int version) {
    FillStyle f;
    f.type = r.U8();
    if (f.type == FillStyle::Solid) {
        f.color = ReadColor(r, version);
    } else if (f.type == FillStyle::Linear || f.type == FillStyle::Radial || f.type == FillStyle::Focal) {
        f.matrix = ReadMatrix(r);
        ReadGradient(r, f, version);
    } else if (f.IsBitmap()) {
        f.bitmapId = r.U16();
        f.matrix = ReadMatrix(r);
    } else {
        SWFPLAYER_THROW("swfplayer::ReadFill", "unknown fill style type " + std::to_string(f.type));
    }
    return f;
}

Qt::PenCapStyle Cap(int code) {
    return code == 1 ? Qt::FlatCap : code == 2 ? Qt::SquareCap : Qt::RoundCap;
}

Qt::PenJoinStyle Join(int code) {
    return code == 1 ? Qt::BevelJoin : code == 2 ? Qt::MiterJoin : Qt::RoundJoin;
}

LineStyle ReadLine(Reader& r, int version) {
    LineStyle l;
    l.width = r.U16();
    if (version < 4) {
        l.color = ReadColor(r, version);
        return l;
    }
    const int startCap = static_cast<int>(r.UB(2));
    const int join = static_cast<int>(r.UB(2));
    l.hasFill = r.UB(1);
    l.noHScale = r.UB(1);
    l.noVScale = r.UB(1);
    r.UB(1);  // pixel hinting
    r.UB(5);
    r.UB(1);  // no close
    r.UB(2);  // end cap: the start cap is used for both
    l.cap = Cap(startCap);
    l.join = Join(join);
    if (join == 2) l.miter = std::max(1.f, r.Fixed8());
    if (l.hasFill) {
        l.fill = ReadFill(r, version);
        l.color = l.fill.type == FillStyle::Solid ? l.fill.color
                  : l.fill.stops.empty()          ? QColor(0, 0, 0)
                                                  : l.fill.stops.front().color;
        if (l.fill.type == FillStyle::Solid) l.hasFill = false;
    } else {
        l.color = ReadRgba(r);
    }
    return l;
}

void ReadStyles(Reader& r, int version, StyleGroup& g, BudgetShare& held) {
    const std::size_t fills = ReadCount(r, version);
    for (std::size_t i = 0; i < fills; ++i) {
        RoomForOne(g.fills, held);
        g.fills.push_back(ReadFill(r, version));
        held.Add(HeldBeside(g.fills.back()));
    }
    const std::size_t lines = ReadCount(r, version);
    for (std::size_t i = 0; i < lines; ++i) {
        RoomForOne(g.lines, held);
        g.lines.push_back(ReadLine(r, version));
        held.Add(HeldBeside(g.lines.back().fill));
    }
}

// Reads shape records after the style arrays; appends edges, charged to held as they come.
// newStyles reads a further style group (nullptr for glyphs and morph shapes, which have
// none).
template <class NewStyles>
void ReadRecords(Reader& r, std::vector<Edge>& edges, NewStyles newStyles, int& group, BudgetShare& held) {
    r.Align();
    std::size_t checked = r.Position();
    int fillBits = static_cast<int>(r.UB(4));
    int lineBits = static_cast<int>(r.UB(4));
    QPointF pos(0, 0);
    int fill0 = 0, fill1 = 0, line = 0;
    while (true) {
        if (r.UB(1) == 0) {
            const int flags = static_cast<int>(r.UB(5));
            if (flags == 0) break;
            if (flags & 1) {
                const int bits = static_cast<int>(r.UB(5));
                const double x = r.SB(bits), y = r.SB(bits);
                pos = QPointF(x, y);
            }
            if (flags & 2) fill0 = static_cast<int>(r.UB(fillBits));
            if (flags & 4) fill1 = static_cast<int>(r.UB(fillBits));
            if (flags & 8) line = static_cast<int>(r.UB(lineBits));
            if (flags & 16) {
                if (!newStyles(r)) break;  // glyphs: the flag ends the record list
                ++group;
                if (group >= kMaxGroups) SWFPLAYER_THROW("swfplayer::ReadRecords", "too many style groups");
                fillBits = static_cast<int>(r.UB(4));
                lineBits = static_cast<int>(r.UB(4));
                fill0 = fill1 = line = 0;
            }
            continue;
        }
        Edge e;
        e.from = pos;
        e.fill0 = fill0;
        e.fill1 = fill1;
        e.line = line;
        e.group = group;
        const bool straight = r.UB(1);
        const int bits = static_cast<int>(r.UB(4)) + 2;
        if (straight) {
            double dx = 0, dy = 0;
            if (r.UB(1)) {
                dx = r.SB(bits);
                dy = r.SB(bits);
            } else if (r.UB(1)) {
                dy = r.SB(bits);
            } else {
                dx = r.SB(bits);
            }
            e.to = pos + QPointF(dx, dy);
            e.control = (e.from + e.to) / 2;
        } else {
            const double cx = r.SB(bits), cy = r.SB(bits), ax = r.SB(bits), ay = r.SB(bits);
            e.control = pos + QPointF(cx, cy);
            e.to = e.control + QPointF(ax, ay);
            e.curve = true;
        }
        pos = e.to;
        if (edges.size() >= kMaxEdges) SWFPLAYER_THROW("swfplayer::ReadRecords", "too many edges in a shape");
        RoomForOne(edges, held);
        edges.push_back(e);
        if (edges.size() % kEdgesBetweenCheckpoints == 0) {
            platform::Checkpoint(r.Position() - checked);
            checked = r.Position();
        }
    }
}

struct PointKey {
    long long x, y;
    bool operator==(const PointKey&) const = default;
};
PointKey Key(QPointF p) {
    return {std::llround(p.x()), std::llround(p.y())};
}

void AddEdge(QPainterPath& path, const Edge& e) {
    if (e.curve)
        path.quadTo(e.control, e.to);
    else
        path.lineTo(e.to);
}

// The elements an edge adds to a path (a quadratic curve goes in as a cubic one).
qsizetype Elements(const Edge& e) {
    return e.curve ? 3 : 1;
}

// What Shape::Outline builds of the edges holds: each edge in the path of each fill beside
// it and again in the whole, and in its line's path.
std::size_t OutlineBytes(const std::vector<Edge>& edges, std::size_t groups, std::size_t styles) {
    std::size_t elements = 0;
    for (const Edge& e : edges)
        elements +=
            std::size_t(Elements(e)) * (2 * std::size_t((e.fill0 > 0) + (e.fill1 > 0)) + (e.line > 0));
    return elements * sizeof(QPainterPath::Element) + groups * sizeof(ShapeOutline::Layer) +
           styles * kPathBytes;
}

std::size_t OutlineBytes(const std::vector<StyleGroup>& groups, const std::vector<Edge>& edges) {
    std::size_t styles = 0;
    for (const StyleGroup& g : groups) styles += g.fills.size() + g.lines.size();
    return OutlineBytes(edges, groups.size(), styles);
}

// The edges starting at each point, in the order they are taken, with the first of them
// that may still be unused: used edges are passed over once, so that many edges from one
// point (a drawing's lines back to where it began) cost no more than their number. Found
// by sorting, not hashing: a movie's drawing may start its edges at few points, or at
// points whose hashes collide. The edges from one point are taken last first.
class EdgeStarts {
  public:
    explicit EdgeStarts(const std::vector<Edge>& list) {
        std::vector<PointKey> keys;
        keys.reserve(list.size());
        for (const Edge& e : list) keys.push_back(Key(e.from));
        order_.resize(list.size());
        std::iota(order_.begin(), order_.end(), 0u);
        std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
            return Less(keys[a], keys[b]) || (keys[a] == keys[b] && a > b);
        });
        for (std::size_t i = 0; i < order_.size(); ++i)
            if (runs_.empty() || !(runs_.back().point == keys[order_[i]]))
                runs_.push_back({keys[order_[i]], i, i + 1});
            else
                runs_.back().end = i + 1;
    }
    // The first unused edge starting at point, or none.
    std::optional<std::uint32_t> Next(const PointKey& point, const std::vector<bool>& used) {
        const auto found =
            std::lower_bound(runs_.begin(), runs_.end(), point,
                             [](const Run& run, const PointKey& p) { return Less(run.point, p); });
        if (found == runs_.end() || !(found->point == point)) return std::nullopt;
        Run& run = *found;
        while (run.next < run.end && used[order_[run.next]]) ++run.next;
        if (run.next == run.end) return std::nullopt;
        return order_[run.next];
    }

  private:
    struct Run {
        PointKey point;
        std::size_t next, end;
    };
    static bool Less(const PointKey& a, const PointKey& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }
    std::vector<std::uint32_t> order_;
    std::vector<Run> runs_;  // by point
};

// Joins directed edges into contours: each contour follows edges whose start meets the
// previous end, and is closed where it cannot go on.
QPainterPath JoinContours(const std::vector<Edge>& list, bool winding) {
    EdgeStarts starts(list);
    std::vector<bool> used(list.size(), false);
    // The edges in contour order, each contour's first marked.
    std::vector<std::uint32_t> order;
    std::vector<bool> opens(list.size(), false);
    order.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (used[i]) continue;
        used[i] = true;
        opens[order.size()] = true;
        order.push_back(static_cast<std::uint32_t>(i));
        const PointKey first = Key(list[i].from);
        PointKey end = Key(list[i].to);
        while (!(end == first)) {
            const std::optional<std::uint32_t> found = starts.Next(end, used);
            if (!found) break;
            const std::size_t next = *found;
            used[next] = true;
            order.push_back(static_cast<std::uint32_t>(next));
            end = Key(list[next].to);
        }
    }
    QPainterPath path;
    path.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
    qsizetype elements = 0;
    for (std::size_t k = 0; k < order.size(); ++k) elements += Elements(list[order[k]]) + (opens[k] ? 2 : 0);
    ReservePath(path, elements);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Edge& e = list[order[k]];
        if (opens[k]) {
            if (k > 0) path.closeSubpath();
            path.moveTo(e.from);
        }
        AddEdge(path, e);
    }
    if (!order.empty()) path.closeSubpath();
    return path;
}

Edge Reversed(const Edge& e) {
    Edge r = e;
    std::swap(r.from, r.to);
    return r;
}

}  // namespace

// Past this a block is weighed against the work's memory bound before it is taken.
constexpr std::size_t kLargeBlock = std::size_t(1) << 20;

void ReservePath(QPainterPath& path, qsizetype elements) {
    if (elements <= path.capacity()) return;
    if (elements > INT_MAX) throw std::bad_alloc();
    const std::size_t bytes = std::size_t(elements) * sizeof(QPainterPath::Element);
    // A large block is first weighed against the memory the work may hold: the copy a
    // growing path makes of itself would pass it between two of its checkpoints.
    if (bytes >= kLargeBlock) platform::CheckMemoryFor(bytes);
    // The block is asked for here, where a failure throws, then given back for the path to
    // take: nothing else runs on this thread between.
    void* room = std::malloc(bytes);
    if (!room) throw std::bad_alloc();
    std::free(room);
    path.reserve(static_cast<int>(elements));
}

void AppendPath(QPainterPath& path, const QPainterPath& more) {
    const qsizetype need = qsizetype(path.elementCount()) + more.elementCount() + 1;  // and a first move
    if (need > path.capacity()) ReservePath(path, std::max(need, 2 * qsizetype(path.capacity())));
    path.addPath(more);
}

ShapeOutline BuildOutline(const std::vector<StyleGroup>& groups, const std::vector<Edge>& edges,
                          bool winding) {
    ShapeOutline out;
    out.all.setFillRule(Qt::WindingFill);
    out.layers.resize(groups.size());
    // Each group's edges in their order, found in one pass (a script's drawing may have a
    // group for every fill it began).
    std::vector<std::vector<std::uint32_t>> ofGroup(groups.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const int g = edges[i].group;
        if (g >= 0 && g < static_cast<int>(groups.size())) ofGroup[std::size_t(g)].push_back(std::uint32_t(i));
    }
    // Every group's filled outlines, then the whole reserved once and put together.
    std::vector<std::vector<QPainterPath>> filledOf(groups.size());
    qsizetype allElements = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const StyleGroup& group = groups[g];
        std::vector<std::vector<Edge>> fills(group.fills.size());
        std::vector<QPainterPath> lines(group.lines.size());
        std::vector<qsizetype> lineElements(group.lines.size(), 0);
        std::vector<QPointF> lineEnd(group.lines.size(), QPointF(NAN, NAN));
        // Twice over the edges: the lines' elements counted and reserved, then added.
        for (const bool add : {false, true}) {
            for (std::size_t i = 0; add && i < lines.size(); ++i) ReservePath(lines[i], lineElements[i]);
            std::fill(lineEnd.begin(), lineEnd.end(), QPointF(NAN, NAN));
            for (const std::uint32_t at : ofGroup[g]) {
                const Edge& e = edges[at];
                if (add && e.fill1 > 0 && e.fill1 <= static_cast<int>(fills.size()))
                    fills[e.fill1 - 1].push_back(e);
                if (add && e.fill0 > 0 && e.fill0 <= static_cast<int>(fills.size()))
                    fills[e.fill0 - 1].push_back(Reversed(e));
                if (e.line > 0 && e.line <= static_cast<int>(lines.size())) {
                    const std::size_t l = static_cast<std::size_t>(e.line - 1);
                    const bool moves = lineEnd[l] != e.from;
                    lineEnd[l] = e.to;
                    if (!add) {
                        lineElements[l] += Elements(e) + (moves ? 1 : 0);
                        continue;
                    }
                    if (moves) lines[l].moveTo(e.from);
                    AddEdge(lines[l], e);
                }
            }
        }
        std::vector<QPainterPath>& filled = filledOf[g];
        filled.resize(fills.size());
        for (std::size_t i = 0; i < fills.size(); ++i) {
            if (fills[i].empty()) continue;
            filled[i] = JoinContours(fills[i], winding);
            allElements += filled[i].elementCount() + 1;
        }
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].isEmpty()) out.layers[g].lines.push_back({&group.lines[i], std::move(lines[i])});
    }
    ReservePath(out.all, allElements);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        std::vector<QPainterPath>& filled = filledOf[g];
        for (std::size_t i = 0; i < filled.size(); ++i) {
            if (filled[i].elementCount() == 0) continue;  // no edges of this fill
            out.all.addPath(filled[i]);
            out.layers[g].fills.push_back({&groups[g].fills[i], std::move(filled[i])});
        }
    }
    return out;
}

const ShapeOutline& Shape::Outline() const {
    std::call_once(built_, [this] { outline_ = BuildOutline(groups, edges, winding); });
    return outline_;
}

std::unique_ptr<Shape> Shape::Read(Reader& r, int version, BudgetShare& held) {
    held.Add(sizeof(Shape) + kBlockBytes);
    auto s = std::make_unique<Shape>();
    s->bounds = ReadRect(r);
    if (version >= 4) {
        ReadRect(r);                // edge bounds
        s->winding = r.U8() & 0x04;  // the fill winding rule flag
    }
    RoomForOne(s->groups, held);
    s->groups.emplace_back();
    ReadStyles(r, version, s->groups.back(), held);
    int group = 0;
    ReadRecords(
        r, s->edges,
        [&](Reader& rr) {
            RoomForOne(s->groups, held);
            s->groups.emplace_back();
            ReadStyles(rr, version, s->groups.back(), held);
            return true;
        },
        group, held);
    held.Add(OutlineBytes(s->groups, s->edges));
    return s;
}

std::unique_ptr<Shape> Shape::ReadGlyph(Reader& r, BudgetShare& held) {
    held.Add(sizeof(Shape) + kBlockBytes + sizeof(StyleGroup) + sizeof(FillStyle) + 2 * kBlockBytes);
    auto s = std::make_unique<Shape>();
    StyleGroup g;
    FillStyle black;
    black.color = QColor(0, 0, 0);
    g.fills.push_back(black);
    s->groups.push_back(std::move(g));
    int group = 0;
    ReadRecords(
        r, s->edges, [](Reader&) { return false; }, group, held);
    for (Edge& e : s->edges) {
        // Glyphs fill with style 1 on either side; any nonzero index means the glyph.
        if (e.fill0) e.fill0 = 1;
        if (e.fill1) e.fill1 = 1;
        e.line = 0;
    }
    QRectF box;
    for (const Edge& e : s->edges) box |= QRectF(e.from, e.to).normalized() | QRectF(e.control, e.control);
    s->bounds = box;
    held.Add(OutlineBytes(s->groups, s->edges));
    return s;
}

// --- morph shapes ---

namespace {

void ReadMorphGradient(Reader& r, FillStyle& a, FillStyle& b) {
    const int head = r.U8();
    a.spread = b.spread = std::min((head >> 6) & 3, 2);
    a.linearRgb = b.linearRgb = ((head >> 4) & 3) == 1;
    const int count = head & 0x0f;
    for (int i = 0; i < count; ++i) {
        const float ra = r.U8() / 255.f;
        const QColor ca = ReadRgba(r);
        const float rb = r.U8() / 255.f;
        const QColor cb = ReadRgba(r);
        a.stops.push_back({ra, ca});
        b.stops.push_back({rb, cb});
    }
    if (a.type == FillStyle::Focal) {
        a.focal = std::clamp(r.Fixed8(), -1.f, 1.f);
        b.focal = std::clamp(r.Fixed8(), -1.f, 1.f);
    }
}

void ReadMorphFill(Reader& r, FillStyle& a, FillStyle& b) {
    a.type = b.type = r.U8();
    if (a.type == FillStyle::Solid) {
        a.color = ReadRgba(r);
        b.color = ReadRgba(r);
    } else if (a.IsGradient()) {
        a.matrix = ReadMatrix(r);
        b.matrix = ReadMatrix(r);
        ReadMorphGradient(r, a, b);
    } else if (a.IsBitmap()) {
        a.bitmapId = b.bitmapId = r.U16();
        a.matrix = ReadMatrix(r);
        b.matrix = ReadMatrix(r);
    } else {
        SWFPLAYER_THROW("swfplayer::ReadMorphFill", "unknown fill style type " + std::to_string(a.type));
    }
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}
QColor Mix(QColor a, QColor b, float t) {
    return QColor(std::lround(Mix(a.red(), b.red(), t)), std::lround(Mix(a.green(), b.green(), t)),
                  std::lround(Mix(a.blue(), b.blue(), t)), std::lround(Mix(a.alpha(), b.alpha(), t)));
}
QPointF Mix(QPointF a, QPointF b, float t) {
    return a + (b - a) * t;
}
QTransform Mix(const QTransform& a, const QTransform& b, float t) {
    return QTransform(Mix(a.m11(), b.m11(), t), Mix(a.m12(), b.m12(), t), Mix(a.m21(), b.m21(), t),
                      Mix(a.m22(), b.m22(), t), Mix(a.dx(), b.dx(), t), Mix(a.dy(), b.dy(), t));
}
FillStyle Mix(const FillStyle& a, const FillStyle& b, float t) {
    FillStyle f = a;
    f.color = Mix(a.color, b.color, t);
    f.matrix = Mix(a.matrix, b.matrix, t);
    f.focal = Mix(a.focal, b.focal, t);
    for (std::size_t i = 0; i < f.stops.size() && i < b.stops.size(); ++i) {
        f.stops[i].ratio = Mix(a.stops[i].ratio, b.stops[i].ratio, t);
        f.stops[i].color = Mix(a.stops[i].color, b.stops[i].color, t);
    }
    return f;
}

}  // namespace

std::unique_ptr<MorphShape> MorphShape::Read(Reader& r, int version, BudgetShare& held) {
    held.Add(sizeof(MorphShape) + kBlockBytes);
    auto m = std::make_unique<MorphShape>();
    m->startBounds = ReadRect(r);
    m->endBounds = ReadRect(r);
    if (version >= 2) {
        ReadRect(r);
        ReadRect(r);
        r.U8();
    }
    const std::uint32_t offset = r.U32();
    const std::size_t afterOffset = r.Position();
    std::size_t fills = r.U8();
    if (fills == 0xff) fills = r.U16();
    for (std::size_t i = 0; i < fills; ++i) {
        FillStyle a, b;
        ReadMorphFill(r, a, b);
        RoomForOne(m->startFills, held);
        RoomForOne(m->endFills, held);
        held.Add(HeldBeside(a) + HeldBeside(b));
        m->startFills.push_back(a);
        m->endFills.push_back(b);
    }
    std::size_t lines = r.U8();
    if (lines == 0xff) lines = r.U16();
    for (std::size_t i = 0; i < lines; ++i) {
        LineStyle a, b;
        a.width = r.U16();
        b.width = r.U16();
        if (version >= 2) {
            const int startCap = static_cast<int>(r.UB(2));
            const int join = static_cast<int>(r.UB(2));
            const bool hasFill = r.UB(1);
            a.noHScale = b.noHScale = r.UB(1);
            a.noVScale = b.noVScale = r.UB(1);
            r.UB(9);
            a.cap = b.cap = Cap(startCap);
            a.join = b.join = Join(join);
            if (join == 2) a.miter = b.miter = std::max(1.f, r.Fixed8());
            if (hasFill) {
                ReadMorphFill(r, a.fill, b.fill);
                a.color = a.fill.type == FillStyle::Solid ? a.fill.color : QColor(0, 0, 0);
                b.color = b.fill.type == FillStyle::Solid ? b.fill.color : QColor(0, 0, 0);
            } else {
                a.color = ReadRgba(r);
                b.color = ReadRgba(r);
            }
        } else {
            a.color = ReadRgba(r);
            b.color = ReadRgba(r);
        }
        RoomForOne(m->startLines, held);
        RoomForOne(m->endLines, held);
        held.Add(HeldBeside(a.fill) + HeldBeside(b.fill));
        m->startLines.push_back(a);
        m->endLines.push_back(b);
    }
    int group = 0;
    ReadRecords(
        r, m->startEdges, [](Reader&) { return false; }, group, held);
    if (offset < r.Size() && afterOffset + offset <= r.Size()) {
        Reader end(r.Here() - r.Position() + afterOffset + offset, r.Size() - afterOffset - offset);
        group = 0;
        try {
            ReadRecords(
                end, m->endEdges, [](Reader&) { return false; }, group, held);
        } catch (const MovieError&) {
            m->endEdges.clear();
        }
    }
    // The shape drawn at a ratio, with its styles and outline, and its place among those kept.
    std::size_t styles = sizeof(StyleGroup) + m->startFills.size() * sizeof(FillStyle) +
                         m->startLines.size() * sizeof(LineStyle) + 2 * kBlockBytes;
    for (const FillStyle& f : m->startFills) styles += HeldBeside(f);
    for (const LineStyle& l : m->startLines) styles += HeldBeside(l.fill);
    m->shapeBytes_ = sizeof(Shape) + kBlockBytes + styles + m->startEdges.size() * sizeof(Edge) +
                     kBlockBytes +
                     OutlineBytes(m->startEdges, 1, m->startFills.size() + m->startLines.size()) +
                     sizeof(std::pair<const int, std::unique_ptr<Shape>>) + 4 * sizeof(void*) + kBlockBytes;
    held.Add(m->shapeBytes_);
    m->keptCharge_ = held.Another();
    return m;
}

const Shape& MorphShape::At(int ratio) const {
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(ratio); it != cache_.end()) return *it->second;
    // The reader charged one shape; each more kept is charged here. When the budget has no
    // room for another, those kept give way.
    const MemoryBudget* budget = keptCharge_.Budget();
    if (cache_.size() >= kMaxKept || (!cache_.empty() && budget && budget->Room() < shapeBytes_)) {
        cache_.clear();
        keptCharge_.Set(0);
    }
    keptCharge_.Set(cache_.size() * shapeBytes_);
    const float t = std::clamp(ratio / 65535.f, 0.f, 1.f);
    auto s = std::make_unique<Shape>();
    s->bounds = QRectF(Mix(startBounds.topLeft(), endBounds.topLeft(), t),
                       Mix(startBounds.bottomRight(), endBounds.bottomRight(), t));
    StyleGroup g;
    for (std::size_t i = 0; i < startFills.size(); ++i) g.fills.push_back(Mix(startFills[i], endFills[i], t));
    for (std::size_t i = 0; i < startLines.size(); ++i) {
        LineStyle l = startLines[i];
        l.width = Mix(startLines[i].width, endLines[i].width, t);
        l.color = Mix(startLines[i].color, endLines[i].color, t);
        g.lines.push_back(l);
    }
    s->groups.push_back(std::move(g));
    // Edges pair in order; a start edge without a partner keeps its place.
    s->edges = startEdges;
    if (endEdges.size() == startEdges.size()) {
        for (std::size_t i = 0; i < s->edges.size(); ++i) {
            Edge& e = s->edges[i];
            const Edge& b = endEdges[i];
            e.from = Mix(e.from, b.from, t);
            e.control = Mix(e.control, b.control, t);
            e.to = Mix(e.to, b.to, t);
            e.curve = e.curve || b.curve;
        }
    }
    // Interpolated end points may no longer meet exactly: snap each edge to its predecessor.
    for (std::size_t i = 1; i < s->edges.size(); ++i)
        if (startEdges[i].from == startEdges[i - 1].to) s->edges[i].from = s->edges[i - 1].to;
    const Shape& result = *s;
    cache_[ratio] = std::move(s);
    return result;
}

}  // namespace swfplayer

namespace swfplayer {

void MorphShape::RenumberBitmaps(const std::function<std::uint16_t(std::uint16_t)>& to) {
    for (auto* fills : {&startFills, &endFills})
        for (FillStyle& f : *fills)
            if (f.IsBitmap()) f.bitmapId = to(f.bitmapId);
    for (auto* lines : {&startLines, &endLines})
        for (LineStyle& l : *lines)
            if (l.hasFill && l.fill.IsBitmap()) l.fill.bitmapId = to(l.fill.bitmapId);
}

}  // namespace swfplayer
