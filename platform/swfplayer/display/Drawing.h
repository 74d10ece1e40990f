#pragma once
// What scripts draw into a clip (moveTo, lineTo, curveTo, fills and line styles): kept as
// the edges and style groups of a shape, so the renderer draws it as it draws the movie's
// own shapes, beneath the clip's children. Coordinates are twips in the clip's space. What
// it holds, with the shape and outlines drawing builds from it, counts in the movie's
// budget: a change past the budget throws MemoryExceeded and leaves the drawing as it was.

#include <QPointF>
#include <QRectF>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/swfplayer/movie/MemoryBudget.h"
#include "platform/swfplayer/movie/Shape.h"

namespace swfplayer {

// The box of an edge: its ends and, for a curve, the turning point of each axis within it.
QRectF EdgeBox(QPointF from, QPointF control, QPointF to, bool curve);

class Drawing {
  public:
    // Edges one clip may hold: past it further edges are dropped (and Full says so).
    static constexpr std::size_t kMaxEdges = 200000;
    // What an edge costs while drawn: its place here and in the shape's copy, and the
    // elements of the outlines made from it (a fill's or line's path, and the whole).
    static constexpr std::size_t kEdgeBytes = 2 * sizeof(Edge) + 4 * sizeof(QPainterPath::Element);
    // A fill or line style here and in the shape's copy, a gradient's stops with it.
    static constexpr std::size_t kStyleBytes =
        2 * (sizeof(FillStyle) + sizeof(StyleGroup) + 16 * sizeof(GradientStop));

    explicit Drawing(std::shared_ptr<MemoryBudget> budget = nullptr) : share_(std::move(budget)) {}

    // Lines count in the bounds with their whole width to each side (movies before
    // version 8), else with half of it.
    bool wholeLineWidth = false;

    // A copy of what is drawn with the pen, the open fill and the line style, charged to
    // budget (MemoryExceeded past it): a duplicated clip goes on drawing where this one is.
    std::unique_ptr<Drawing> Copy(std::shared_ptr<MemoryBudget> budget) const;
    // Removes everything drawn and the line style; the pen goes back to the origin.
    void Clear();
    // Lines drawn from now on; none when style is empty.
    void SetLine(std::optional<LineStyle> style);
    // Gives the current line a gradient (a line style must be set).
    void SetLineFill(const FillStyle& fill);
    // Starts a fill at the pen (ending one that is open); none when style is empty.
    void BeginFill(std::optional<FillStyle> style);
    // Closes the open fill back to where it started.
    void EndFill();
    void MoveTo(QPointF to);
    void LineTo(QPointF to);
    void CurveTo(QPointF control, QPointF to);

    bool Empty() const { return edges_.empty(); }
    // Whether anything counts in the bounds (edges, and moves drawn with no style).
    bool HasBounds() const { return counted_; }
    // Whether edges were dropped for passing kMaxEdges since the last Clear, once: true the
    // first time it is asked after the drop.
    bool TakeOverflow() {
        const bool first = full_ && !told_;
        told_ = told_ || full_;
        return first;
    }
    std::size_t EdgeCount() const { return edges_.size(); }
    // Whether the renderer should say it drew this drawing in part: true once for the clip.
    bool TakeCutNote() const { return !std::exchange(cutTold_, true); }
    // The shape drawn so far (closed fills included), built again after a change; null when
    // nothing is drawn.
    const Shape* GetShape() const;
    // The bounds of the edges, and with the lines' widths (half a width round each edge).
    QRectF EdgeBounds() const { return edgeBounds_; }
    QRectF Bounds() const { return bounds_; }

  private:
    void AddEdge(QPointF control, QPointF to, bool curve, int fill, int line);
    // Charges what the drawing holds with room for edges and styles more ones.
    void Account(std::size_t edges, std::size_t styles);
    void Extend(const QRectF& box);
    // Closes the open fill's contour back to its start, with the current line as Flash
    // closes it.
    void CloseContour();
    int LineIndex();

    std::vector<StyleGroup> groups_;
    std::vector<Edge> edges_;
    QPointF pen_;
    QPointF contourStart_;
    std::optional<LineStyle> line_;
    int lineIndex_ = 0;  // the current line's index within the last group (1-based), 0 when not added yet
    int fill_ = 0;       // the open fill's index within the last group (1-based), 0 when none
    QRectF edgeBounds_, bounds_;
    bool full_ = false, told_ = false;
    mutable bool cutTold_ = false;  // not reset by Clear: a clip redrawn each frame says it once
    bool counted_ = false;          // the bounds hold something
    std::size_t styles_ = 0;        // fill and line styles added since Clear
    BudgetShare share_;
    mutable std::unique_ptr<Shape> shape_;  // made on demand
};

}  // namespace swfplayer
