#include "platform/swfplayer/display/Geometry.h"

#include <QPainterPathStroker>
#include <algorithm>

#include "platform/swfplayer/display/Runtime.h"
#include "platform/swfplayer/display/TextLayout.h"

namespace swfplayer {

namespace {

// A removed clip still listed while its unload handlers run: it has no extent and is not hit.
bool Leaving(const DisplayObject& o) {
    return o.type == ObjectType::Sprite && static_cast<const Clip&>(o).removed;
}

constexpr int kMaxNesting = 256;
// A static text's hit test in the scripts' action units: each glyph counted, placed and looked
// at, and the path elements walked (a few nanoseconds each).
constexpr std::uint64_t kGlyphHitUnits = 2;
constexpr std::uint64_t kElementsAUnit = 4;

// Joins boxes that may be empty (a point or a line still counts).
void Join(QRectF& box, bool& any, const QRectF& add) {
    if (!any) {
        box = add;
        any = true;
        return;
    }
    box = QRectF(QPointF(std::min(box.left(), add.left()), std::min(box.top(), add.top())),
                 QPointF(std::max(box.right(), add.right()), std::max(box.bottom(), add.bottom())));
}

QRectF EdgeBoundsOf(const Shape& shape) {
    QRectF box;
    bool any = false;
    for (const Edge& e : shape.edges) Join(box, any, EdgeBox(e.from, e.control, e.to, e.curve));
    return box;
}

bool Bounds(const DisplayObject& o, bool strokes, int nesting, QRectF& out) {
    if (const Shape* shape = ShapeOf(o)) {
        if (strokes) {
            out = shape->bounds;
            return true;
        }
        out = EdgeBoundsOf(*shape);
        return !shape->edges.empty();
    }
    bool any = false;
    if (o.type == ObjectType::Sprite) {
        const auto& drawing = static_cast<const Clip&>(o).drawing;
        if (drawing && drawing->HasBounds())
            Join(out, any, strokes ? drawing->Bounds() : drawing->EdgeBounds());
    }
    if (const DisplayList* list = ChildrenOf(o)) {
        if (nesting < kMaxNesting)
            for (const auto& [depth, child] : *list) {
                QRectF box;
                if (!Leaving(*child) && Bounds(*child, strokes, nesting + 1, box))
                    Join(out, any, child->matrix.mapRect(box));
            }
        return any;
    }
    switch (o.type) {
        case ObjectType::Text: {
            const auto& text = *static_cast<const TextCharacter*>(o.character);
            out = text.matrix.mapRect(text.bounds);
            return true;
        }
        case ObjectType::EditText:
            out = static_cast<const EditTextObject&>(o).Field().bounds;
            return true;
        case ObjectType::Video:
            out = static_cast<const VideoObject&>(o).Bounds();
            return true;
        case ObjectType::Bitmap:
            out = static_cast<const BitmapObject&>(o).Bounds();
            return true;
        default:
            return false;
    }
}

bool ShapeHits(const Shape& shape, QPointF local) {
    if (!shape.bounds.contains(local)) return false;
    const ShapeOutline& outline = shape.Outline();
    // A point on a fill's left or top edge lies outside it, as Flash counts the edges.
    constexpr qreal kEdge = 1e-6;  // twips
    if (outline.all.contains(local) && outline.all.contains(local - QPointF(kEdge, kEdge))) return true;
    for (const ShapeOutline::Layer& layer : outline.layers)
        for (const ShapeOutline::Line& line : layer.lines) {
            QPainterPathStroker stroker;
            stroker.setWidth(std::max<qreal>(line.style->width, 1));
            stroker.setCapStyle(line.style->cap);
            stroker.setJoinStyle(line.style->join);
            if (stroker.createStroke(line.path).contains(local)) return true;
        }
    return false;
}

// asMask: the object and its children are a mask's outline; top: the object a script tests.
// Hidden objects count, as they do in Flash; so does what a mask layer hides (only masks
// set by scripts cut the test).
bool Hits(const DisplayObject& o, QPointF stage, QTransform world, bool asMask, bool top, int nesting);

bool WithinMask(const DisplayObject& o, QPointF stage) {
    const DisplayObject* mask = MaskOf(o);
    return !mask || Hits(*mask, stage, WorldOf(*mask), true, false, 0);
}

bool Hits(const DisplayObject& o, QPointF stage, QTransform world, bool asMask, bool top, int nesting) {
    if (nesting > kMaxNesting || (!asMask && !top && IsMask(o))) return false;
    bool ok = false;
    const QTransform inverse = world.inverted(&ok);
    if (!ok) return false;
    QPointF local = inverse.map(stage);
    if (o.scrollRect) {
        if (!QRectF(QPointF(), o.scrollRect->size()).contains(local)) return false;
        world = QTransform::fromTranslate(-o.scrollRect->x(), -o.scrollRect->y()) * world;
        local += o.scrollRect->topLeft();
    }
    if (!asMask && !WithinMask(o, stage)) return false;
    if (const Shape* shape = ShapeOf(o)) return ShapeHits(*shape, local);
    if (const Shape* drawn = DrawnShape(o); drawn && ShapeHits(*drawn, local)) return true;
    if (const DisplayList* list = ChildrenOf(o)) {
        for (const auto& [depth, child] : *list)
            if (child->clipDepth == 0 && !Leaving(*child) &&
                Hits(*child, stage, child->matrix * world, asMask, false, nesting + 1))
                return true;
        return false;
    }
    if (o.type == ObjectType::Text) {
        // Static text hits on its glyphs, not in the gaps between them.
        const auto& text = *static_cast<const TextCharacter*>(o.character);
        bool invertible = false;
        const QPointF inText = text.matrix.inverted(&invertible).map(local);
        if (!invertible || !text.bounds.contains(inText)) return false;
        // A text the player does not draw has nothing to hit. The glyphs are walked in place,
        // each paid for from the tick's budget as a script's actions would be.
        const Movie& movie = o.runtime.GetMovie();
        std::uint64_t glyphs = 0, walked = 0;
        for (const TextRecord& rec : text.records) glyphs += rec.glyphs.size();
        bool hit = false;
        if (StaticTextElements(movie, text) <= kMaxStaticTextElements)
            VisitStaticText(movie, text, [&](const StaticGlyph& g) {
                bool invertible = false;
                const QPointF inGlyph = g.at.inverted(&invertible).map(inText);
                if (!invertible || !g.outline->bounds.contains(inGlyph)) return true;
                const QPainterPath& outline = g.outline->Outline().all;
                walked += std::uint64_t(outline.elementCount());
                hit = outline.contains(inGlyph);
                return !hit;
            });
        if (o.runtime.workHandler)
            o.runtime.workHandler((glyphs + text.records.size()) * kGlyphHitUnits + walked / kElementsAUnit);
        return hit;
    }
    QRectF box;
    return Bounds(o, true, 0, box) && box.contains(local);
}

}  // namespace

QTransform WorldOf(const DisplayObject& object) {
    QTransform t;
    int guard = 0;
    for (const DisplayObject* d = &object; d && guard < kMaxNesting; d = ParentOf(*d), ++guard) {
        if (d->scrollRect && d != &object)
            t = t * QTransform::fromTranslate(-d->scrollRect->x(), -d->scrollRect->y());
        t = t * d->matrix;
    }
    return t;
}

QRectF LocalBounds(const DisplayObject& object, bool strokes) {
    QRectF box;
    return Bounds(object, strokes, 0, box) ? box : QRectF();
}

bool HitsShape(const DisplayObject& object, QPointF stage) {
    // Masks scripts set on the parents and their scroll rectangles cut the test too.
    int guard = 0;
    for (const DisplayObject* d = ParentOf(object); d && guard < kMaxNesting; d = ParentOf(*d), ++guard) {
        if (!WithinMask(*d, stage)) return false;
        if (d->scrollRect) {
            bool ok = false;
            const QPointF local = WorldOf(*d).inverted(&ok).map(stage);
            if (!ok || !QRectF(QPointF(), d->scrollRect->size()).contains(local)) return false;
        }
    }
    return Hits(object, stage, WorldOf(object), false, true, 0);
}

const DisplayObject* MaskOf(const DisplayObject& object) {
    if (!object.mask || !*object.mask) return nullptr;
    const DisplayObject* mask = *object.mask;
    // The mask must still name this object: a later setMask on another takes it over.
    return mask->masks && *mask->masks == &object ? mask : nullptr;
}

bool IsMask(const DisplayObject& object) {
    if (!object.masks || !*object.masks) return false;
    const DisplayObject* owner = *object.masks;
    return owner->mask && *owner->mask == &object;
}

}  // namespace swfplayer
