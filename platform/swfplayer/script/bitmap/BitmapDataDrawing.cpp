// BitmapData's methods that draw: draw (a clip or another bitmap through the renderer),
// applyFilter and generateFilterRect (the filter objects read by their members).
#include <QPainter>
#include <cmath>

#include "platform/swfplayer/render/BlendModes.h"
#include "platform/swfplayer/render/Filters.h"
#include "platform/swfplayer/render/Renderer.h"
#include "platform/swfplayer/script/bitmap/BitmapDataObject.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/filters/FilterObject.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

BlendMode ReadBlendMode(Interp& in, const Value& v) {
    if (v.IsString()) return BlendModeNamed(v.s->ToUtf8()).value_or(BlendMode::Normal);
    if (v.IsNullish()) return BlendMode::Normal;
    return BlendModeOf(in.ToInt32(v));
}

// The filter a value stands for, read as a clip's filters read it; none for other values.
std::optional<Filter> ReadFilter(const Value& v) {
    const FilterObject* object = AsFilter(v);
    return object ? FilterOf(*object) : std::nullopt;
}

// How far the filters of an object and of what it holds reach past its box, in pixels.
QMargins ReachOfFilters(const DisplayObject& object, int nesting) {
    QMargins reach;
    for (const Filter& f : object.filters) reach += FilterReach(f, 1);
    QMargins inner;
    if (const DisplayList* children = ChildrenOf(object); children && nesting < 64)
        for (const auto& [depth, child] : *children) {
            const QMargins m = ReachOfFilters(*child, nesting + 1);
            inner = QMargins(std::max(inner.left(), m.left()), std::max(inner.top(), m.top()),
                             std::max(inner.right(), m.right()), std::max(inner.bottom(), m.bottom()));
        }
    return reach + inner;
}

// What draw does to a pixel of the target, in passes (measured): painted over (a bitmap
// turned, scaled and smoothed), and mixed through a layer for the blend modes; and to a
// pixel of a bitmap drawn: copied, and coloured.
constexpr double kPaintPasses = 1, kBlendPasses = 24, kCopyPasses = 1, kColorPasses = 16;

// draw(source, matrix, colorTransform, blendMode, clipRect, smoothing)
Value Draw(Interp& in, Value self, Args args) {
    Value answer;
    if (!Acting(self, args, 0, answer)) return answer;
    if (args.empty()) return Value(-2);
    BitmapData* dest = LivePixels(self);
    const Value source = args[0];
    if (AsBitmapData(source) && !LivePixels(source)) return Value(-3);
    const QTransform matrix = ReadMatrix(in, Arg(args, 1));
    ColorTransform color;
    ReadColorTransform(in, Arg(args, 2), color);
    const BlendMode mode = ReadBlendMode(in, Arg(args, 3));
    QRect clip = dest->Rect();
    if (QRect r; ReadRect(in, Arg(args, 4), r)) clip = clip.intersected(r);
    const bool smoothing = in.ToBoolean(Arg(args, 5));
    if (clip.isEmpty()) return {};

    BitmapData* bitmap = LivePixels(source);
    DisplayObject* object =
        !bitmap && source.IsObject() && !AsBitmapData(source) ? HostOf(in).DisplayOf(source.o) : nullptr;
    if (!bitmap && !object) return {};
    // What lands in the target: the source's box through the matrix (grown by the reach of
    // the filters it draws), within the clip rectangle. The work and the pixels touched
    // are that part alone.
    Renderer renderer;
    const QRectF box = bitmap ? matrix.mapRect(QRectF(bitmap->Rect()))
                              : renderer.Bounds(*object, QTransform::fromScale(0.05, 0.05) * matrix, true);
    const QRect drawn =
        box.toAlignedRect().marginsAdded(object ? ReachOfFilters(*object, 0) : QMargins()).intersected(clip);
    if (drawn.isEmpty()) return {};
    // Normal drawing goes straight onto the pixels; the other modes through a layer.
    const bool direct = mode == BlendMode::Normal || mode == BlendMode::Layer;
    // Paid before it is drawn: the target's pixels drawn over (a layer's made and mixed
    // besides), a bitmap's own pixels copied and coloured; what a clip holds the renderer
    // counts as it draws, within what the budget can still pay.
    double passes = Area(drawn) * (direct ? kPaintPasses : kPaintPasses + kBlendPasses);
    if (bitmap)
        passes += Area(bitmap->Rect()) * (color.IsIdentity() ? kCopyPasses : kCopyPasses + kColorPasses);
    const PixelWork work(in, PixelUnits(passes, kPassWeight));
    QImage layer;
    if (!direct) {
        layer = QImage(drawn.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
    }
    {
        QPainter p(direct ? &dest->Image() : &layer);
        const QTransform at =
            direct ? matrix : matrix * QTransform::fromTranslate(-drawn.left(), -drawn.top());
        p.setClipRect(direct ? drawn : QRect(QPoint(), drawn.size()));
        if (bitmap) {
            QImage picture = bitmap->Drawable().copy();
            if (!color.IsIdentity()) TransformColors(picture, color);
            p.setRenderHint(QPainter::SmoothPixmapTransform, smoothing);
            p.setTransform(at);
            p.drawImage(QPointF(0, 0), picture);
        } else {
            renderer.SetSourceWork(double(in.WorkLeft()) * 16 / kPassWeight);
            renderer.DrawSource(p, *object, QTransform::fromScale(0.05, 0.05) * at, color);
        }
    }
    if (!direct) {
        if (mode == BlendMode::Alpha || mode == BlendMode::Erase) {
            MaskGroup(dest->Image(), layer, layer, drawn.topLeft(), mode);
        } else {
            MixWithBackdrop(layer, dest->Image().copy(drawn), mode);
            QPainter p(&dest->Image());
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(drawn.topLeft(), layer);
        }
    }
    if (!dest->Transparent())
        for (int y = drawn.top(); y <= drawn.bottom(); ++y)
            for (int x = drawn.left(); x <= drawn.right(); ++x)
                dest->SetRaw(x, y, dest->Raw(x, y) | 0xFF000000u);
    dest->Changed();
    // What the source held, drawn as far as the budget could pay; a draw cut short ends the
    // script.
    if (object)
        in.Work(renderer.SourceCut() ? in.WorkLeft() : PixelUnits(renderer.SourceWorkDone(), kPassWeight));
    return {};
}

// What applyFilter does besides the filter, in passes: to each pixel of its layer (made,
// cleared, the source drawn in) and of its result (copied out, put in the target).
constexpr double kLayerPasses = 8, kResultPasses = 8;

Value ApplyFilterMethod(Interp& in, Value self, Args args) {
    Value answer;
    if (!Acting(self, args, 0, answer)) return answer;
    if (args.empty()) return Value(-2);
    if (args.size() < 4) return Value(-1);
    BitmapData* dest = LivePixels(self);
    BitmapData* source = LivePixels(args[0]);
    if (!source) return Value(-3);
    QRect rect;
    if (!ReadRect(in, args[1], rect)) return Value(-1);
    const QPoint point = ReadPoint(in, Arg(args, 2));
    const Value filter = Arg(args, 3);
    rect = rect.intersected(source->Rect());
    if (rect.isEmpty()) return Value(0);
    const std::optional<Filter> f = ReadFilter(filter);
    if (!f) {
        in.Log("applyFilter: the filter is not one of flash.filters");
        return Value(-1);
    }
    const QMargins reach = FilterReach(*f, 1);
    const QRect grown = rect.marginsAdded(reach);
    // Paid before it is made: the layer grown by the filter's reach, made, filled and
    // filtered, and the result put in the target.
    const PixelWork work(in, PixelUnits(FilterWorkOn(*f, grown.size(), 1) + Area(grown) * kLayerPasses +
                                            Area(rect) * kResultPasses,
                                        kPassWeight));
    QImage layer(grown.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(reach.left(), reach.top()), source->Image(), rect);
    }
    const QPoint origin(reach.left(), reach.top());
    ApplyFilter(layer, *f, 1, origin);
    const QImage result = layer.copy(QRect(origin, rect.size()));
    const QRect target = QRect(point, rect.size()).intersected(dest->Rect());
    for (int y = target.top(); y <= target.bottom(); ++y)
        for (int x = target.left(); x <= target.right(); ++x) {
            const std::uint32_t px =
                reinterpret_cast<const std::uint32_t*>(result.constScanLine(y - point.y()))[x - point.x()];
            dest->SetRaw(x, y, dest->Transparent() ? px : Unmultiply(px) | 0xFF000000u);
        }
    dest->Changed();
    return Value(0);
}

Value GenerateFilterRect(Interp& in, Value self, Args args) {
    Value answer;
    QRect rect;
    if (!Acting(self, args, 2, answer) || !ReadRect(in, args[0], rect)) return answer;
    const std::optional<Filter> f = ReadFilter(Arg(args, 1));
    if (!f) return MakeRectangle(in, rect);
    return MakeRectangle(in, rect.marginsAdded(FilterReach(*f, 1)));
}

}  // namespace

void InstallBitmapDataDrawing(Interp& in, avm1::Object* proto) {
    Method(in, proto, "draw", Draw);
    Method(in, proto, "applyFilter", ApplyFilterMethod);
    Method(in, proto, "generateFilterRect", GenerateFilterRect);
}

}  // namespace swfplayer::script
