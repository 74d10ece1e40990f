#pragma once
// Shapes and morph shapes: fill and line styles, the edge list as read, and the closed
// outlines per fill style built from it (each style's fill0/fill1 edges joined into
// contours, drawn with the even-odd rule unless the shape asks for non-zero winding).
// Coordinates are twips.

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/swfplayer/movie/MemoryBudget.h"

namespace swfplayer {

class Reader;
class BitmapData;

struct GradientStop {
    float ratio;  // 0-1
    QColor color;
};

struct FillStyle {
    enum Type : int {
        Solid = 0x00,
        Linear = 0x10,
        Radial = 0x12,
        Focal = 0x13,
        RepeatBitmap = 0x40,
        ClippedBitmap = 0x41,
        RepeatBitmapHard = 0x42,
        ClippedBitmapHard = 0x43
    };
    int type = Solid;
    QColor color;
    QTransform matrix;  // gradient square or bitmap pixels to shape twips
    std::vector<GradientStop> stops;
    int spread = 0;         // 0 pad, 1 reflect, 2 repeat
    bool linearRgb = false;  // colours between stops mixed in linear light
    float focal = 0;
    std::uint16_t bitmapId = 0;
    // A script's bitmap (drawn fills) in place of the movie's bitmapId: its pixels as they
    // are when drawn.
    std::shared_ptr<const BitmapData> pixels;

    bool IsBitmap() const { return type >= 0x40 && type <= 0x43; }
    bool IsGradient() const { return type == Linear || type == Radial || type == Focal; }
    bool Clipped() const { return type == ClippedBitmap || type == ClippedBitmapHard; }
    bool Smoothed() const { return type == RepeatBitmap || type == ClippedBitmap; }
};

struct LineStyle {
    float width = 0;  // twips
    QColor color;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    float miter = 3;
    bool hasFill = false;
    FillStyle fill;       // when hasFill
    // Not widened by the object's horizontal or vertical scale (both: only the stage's
    // scale widens it).
    bool noHScale = false, noVScale = false;
};

// One edge with absolute end points and the styles in force when it was read.
struct Edge {
    QPointF from, control, to;
    bool curve = false;
    int fill0 = 0, fill1 = 0, line = 0;  // 1-based within the group, 0 none
    int group = 0;
};

struct StyleGroup {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
};

// The drawable form: per group, one outline per fill style and one path per line style.
struct ShapeOutline {
    struct Fill {
        const FillStyle* style;
        QPainterPath path;
    };
    struct Line {
        const LineStyle* style;
        QPainterPath path;
    };
    struct Layer {
        std::vector<Fill> fills;
        std::vector<Line> lines;
    };
    std::vector<Layer> layers;
    QPainterPath all;  // every filled outline together (for masks and hit tests)
};

class Shape {
  public:
    // version: the DefineShape tag's number 1-4. Throws MovieError on a damaged record. What
    // the shape holds (its outline, once drawn, too) is charged to held as it is read: past
    // the budget MemoryExceeded. Between runs of records it looks whether it is to end
    // (platform::Checkpoint).
    static std::unique_ptr<Shape> Read(Reader& r, int version, BudgetShare& held);
    // A glyph: a SHAPE record without styles, filled with style 1; charged as Read.
    static std::unique_ptr<Shape> ReadGlyph(Reader& r, BudgetShare& held);

    QRectF bounds;
    std::vector<StyleGroup> groups;
    std::vector<Edge> edges;
    bool winding = false;  // fills drawn with the non-zero rule

    const ShapeOutline& Outline() const;

  private:
    mutable std::once_flag built_;
    mutable ShapeOutline outline_;
};

ShapeOutline BuildOutline(const std::vector<StyleGroup>& groups, const std::vector<Edge>& edges,
                          bool winding = false);

// Makes room in path for elements elements before they are added, so that adding them
// allocates nothing more; throws std::bad_alloc when the memory cannot be had. Qt's own
// growth of a path does not survive a failed allocation (QtGui is built without exceptions
// and writes through the null pointer it gets), so what may be large is reserved here first.
void ReservePath(QPainterPath& path, qsizetype elements);
// Adds more's elements to path, its room grown first as ReservePath grows it (twice what the
// path holds, as Qt grows it), so that a path grown glyph by glyph throws instead.
void AppendPath(QPainterPath& path, const QPainterPath& more);

class MorphShape {
  public:
    // version 1 or 2 (DefineMorphShape, DefineMorphShape2); charged as Shape::Read, with the
    // shape drawn at a ratio.
    static std::unique_ptr<MorphShape> Read(Reader& r, int version, BudgetShare& held);

    QRectF startBounds, endBounds;
    // The shape at ratio (0-65535), built once per ratio and kept: up to kMaxKept of them
    // while the budget has room, each charged to it (the reader charged the first).
    const Shape& At(int ratio) const;
    static constexpr std::size_t kMaxKept = 64;
    // Gives the bitmaps its fills name new ids (a borrowed morph, before it is drawn).
    void RenumberBitmaps(const std::function<std::uint16_t(std::uint16_t)>& to);

  private:
    std::vector<FillStyle> startFills, endFills;
    std::vector<LineStyle> startLines, endLines;
    std::vector<Edge> startEdges, endEdges;
    mutable std::mutex mutex_;
    mutable std::map<int, std::unique_ptr<Shape>> cache_;
    std::size_t shapeBytes_ = 0;      // what a shape at a ratio is charged
    mutable BudgetShare keptCharge_;  // the shapes kept past the first
};

}  // namespace swfplayer
