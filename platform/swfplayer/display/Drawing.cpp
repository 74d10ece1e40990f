/*
 * Turns pen commands into stored edges that refer to their styles by 1-based index within the last
 * style group. Each line or curve first asks LineIndex for its line style, then AddEdge stores the
 * edge and widens both bounds, or Extend widens the bounds alone when there is no style. Starting
 * a fill opens a new group, so a line set earlier is added again there when next used. Room and
 * styles are charged to the budget before the vectors grow, and GetShape copies the result into a
 * cached shape.
 */
#include "platform/swfplayer/display/Drawing.h"

#include <algorithm>
#include <cmath>

namespace swfplayer {

namespace {

// When first is set, a is ignored: uniting with its default rectangle would pull the origin into
// the bounds. Corners are compared directly because QRectF::united skips a null rectangle, which a
// zero-length edge gives.
QRectF Unite(const QRectF& a, const QRectF& b, bool first) {
    return first ? b
                 : QRectF(QPointF(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
                          QPointF(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

}  // namespace

QRectF EdgeBox(QPointF from, QPointF control, QPointF to, bool curve) {
    QRectF box = QRectF(from, to).normalized();
    if (!curve) return box;
    // Finds where the curve's derivative is zero on one axis. For ends 0 and 0 with control 100, d
    // is -200, t is 0.5 and the value is 50, so the box reaches 50, not 100.
    auto extreme = [](double a, double c, double b) -> std::optional<double> {
        const double d = a - 2 * c + b;
        if (d == 0) return std::nullopt;
        const double t = (a - c) / d;
        // A turning point outside the segment adds nothing, as the box already holds both ends.
        if (t <= 0 || t >= 1) return std::nullopt;
        // Bounds are whole twips.
        return std::trunc((1 - t) * (1 - t) * a + 2 * (1 - t) * t * c + t * t * b);
    };
    if (const auto x = extreme(from.x(), control.x(), to.x())) {
        box.setLeft(std::min(box.left(), *x));
        box.setRight(std::max(box.right(), *x));
    }
    if (const auto y = extreme(from.y(), control.y(), to.y())) {
        box.setTop(std::min(box.top(), *y));
        box.setBottom(std::max(box.bottom(), *y));
    }
    return box;
}

void Drawing::Account(std::size_t edges, std::size_t styles) {
    share_.Set(edges * kEdgeBytes + styles * kStyleBytes);
}

std::unique_ptr<Drawing> Drawing::Copy(std::shared_ptr<MemoryBudget> budget) const {
    auto copy = std::make_unique<Drawing>(std::move(budget));
    copy->Account(edges_.size(), styles_);  // before the copying, which it pays for
    copy->groups_ = groups_;
    copy->edges_ = edges_;
    copy->pen_ = pen_;
    copy->contourStart_ = contourStart_;
    copy->line_ = line_;
    copy->lineIndex_ = lineIndex_;
    copy->fill_ = fill_;
    copy->edgeBounds_ = edgeBounds_;
    copy->bounds_ = bounds_;
    copy->full_ = full_;
    copy->wholeLineWidth = wholeLineWidth;
    copy->told_ = told_;
    copy->counted_ = counted_;
    copy->styles_ = styles_;
    return copy;
}

void Drawing::Clear() {
    groups_.clear();
    edges_ = {};  // its room goes too
    styles_ = 0;
    pen_ = contourStart_ = QPointF();
    line_.reset();
    lineIndex_ = fill_ = 0;
    edgeBounds_ = bounds_ = QRectF();
    full_ = counted_ = false;
    shape_.reset();
    share_.Set(0);
}

void Drawing::SetLine(std::optional<LineStyle> style) {
    line_ = std::move(style);
    lineIndex_ = 0;
}

void Drawing::SetLineFill(const FillStyle& fill) {
    if (!line_) return;
    line_->hasFill = true;
    line_->fill = fill;
    lineIndex_ = 0;
}

// Adds the line style to the last group only when an edge needs it, so styles set but never drawn
// with cost nothing. The charge comes before any change, so a throw leaves groups and counts
// alone.
int Drawing::LineIndex() {
    if (!line_) return 0;
    if (lineIndex_ == 0) Account(edges_.capacity(), styles_ + 1);
    if (groups_.empty()) groups_.emplace_back();
    if (lineIndex_ == 0) {
        ++styles_;
        groups_.back().lines.push_back(*line_);
        lineIndex_ = static_cast<int>(groups_.back().lines.size());
    }
    return lineIndex_;
}

void Drawing::BeginFill(std::optional<FillStyle> style) {
    // The closing edge must be added before the new group, since its fill index refers to the old
    // one.
    EndFill();
    if (!style) return;
    Account(edges_.capacity(), styles_ + 1);
    ++styles_;
    StyleGroup group;
    group.fills.push_back(std::move(*style));
    groups_.push_back(std::move(group));
    fill_ = 1;
    lineIndex_ = 0;
    contourStart_ = pen_;
}

void Drawing::EndFill() {
    if (!fill_) return;
    CloseContour();
    fill_ = 0;
}

void Drawing::CloseContour() {
    if (fill_ && pen_ != contourStart_) AddEdge(contourStart_, contourStart_, false, fill_, LineIndex());
}

void Drawing::MoveTo(QPointF to) {
    CloseContour();
    pen_ = contourStart_ = to;
}

void Drawing::LineTo(QPointF to) {
    const int line = LineIndex();
    if (fill_ || line)
        AddEdge(to, to, false, fill_, line);
    else
        Extend(EdgeBox(pen_, to, to, false));
    pen_ = to;
}

void Drawing::CurveTo(QPointF control, QPointF to) {
    const int line = LineIndex();
    if (fill_ || line)
        AddEdge(control, to, true, fill_, line);
    else
        Extend(EdgeBox(pen_, control, to, true));
    pen_ = to;
}

// An edge drawn with neither line nor fill still counts in the bounds, as Flash counts it.
void Drawing::Extend(const QRectF& box) {
    const bool first = !counted_;
    edgeBounds_ = Unite(edgeBounds_, box, first);
    bounds_ = Unite(bounds_, box, first);
    counted_ = true;
}

void Drawing::AddEdge(QPointF control, QPointF to, bool curve, int fill, int line) {
    if (edges_.size() >= kMaxEdges) {
        full_ = true;
        // The pen still moves when an edge is dropped.
        pen_ = to;
        return;
    }
    if (edges_.size() == edges_.capacity()) {
        // Room doubles from 64 up to 131072, then stops at kMaxEdges. The charge is for the
        // capacity, not the edges in use.
        const std::size_t room = std::min(std::max<std::size_t>(64, edges_.capacity() * 2), kMaxEdges);
        Account(room, styles_);
        edges_.reserve(room);
    }
    if (groups_.empty()) groups_.emplace_back();
    Edge e;
    e.from = pen_;
    e.control = control;
    e.to = to;
    e.curve = curve;
    e.fill1 = fill;
    e.line = line;
    e.group = static_cast<int>(groups_.size()) - 1;
    const QRectF box = EdgeBox(e.from, control, to, curve);
    const bool first = !counted_;
    edgeBounds_ = Unite(edgeBounds_, box, first);
    // The index is valid here because a new group resets it. A width of 40 pads the box by 20, or
    // by 40 with wholeLineWidth.
    const double width = line ? groups_.back().lines[static_cast<std::size_t>(line - 1)].width : 0;
    const double pad = wholeLineWidth ? width : width / 2;
    bounds_ = Unite(bounds_, box.adjusted(-pad, -pad, pad, pad), first);
    counted_ = true;
    edges_.push_back(e);
    pen_ = to;
    // Frees the cached shape, so a pointer from GetShape must not be kept across drawing.
    shape_.reset();
}

const Shape* Drawing::GetShape() const {
    if (edges_.empty()) return nullptr;
    if (!shape_) {
        shape_ = std::make_unique<Shape>();
        shape_->bounds = bounds_;
        shape_->groups = groups_;
        shape_->edges = edges_;
    }
    return shape_.get();
}

}  // namespace swfplayer
