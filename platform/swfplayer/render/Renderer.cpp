#include "platform/swfplayer/render/Renderer.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/swfplayer/display/Geometry.h"
#include "platform/swfplayer/render/BlendModes.h"
#include "platform/swfplayer/render/Filters.h"
#include "platform/swfplayer/render/GradientStops.h"
#include "platform/swfplayer/render/DrawnWork.h"
#include "platform/swfplayer/render/ViewClip.h"

namespace swfplayer {

namespace {

constexpr int kMaxNesting = 64;
constexpr int kMaxLayerSide = 4096;
constexpr int kMaxCoverageParts = 10000;  // characters one hit area may gather
// A mask's parts, and the path elements that are united rather than merely put together.
constexpr std::size_t kMaxMaskParts = 10000;
constexpr qsizetype kMaxMaskUnionElements = 4000;
constexpr std::size_t kMaxMaskCrossings = 64;
// Flash leaves a filter out when the picture it makes would pass 2,880 pixels a side.
constexpr int kMaxFilteredSide = 2880;
// Each layer counts a few thousand pixel passes whatever its size.
constexpr double kLayerOverhead = 4096;

const BitmapCharacter* FindBitmap(const Movie& movie, std::uint16_t id) {
    const Character* c = movie.Find(id);
    return c && c->kind == CharacterKind::Bitmap ? static_cast<const BitmapCharacter*>(c) : nullptr;
}

// A removed clip still listed while its unload handlers run: neither drawn nor hit.
bool Leaving(const DisplayObject& o) {
    return o.type == ObjectType::Sprite && static_cast<const Clip&>(o).removed;
}

bool Invisible(const ColorTransform& c) {
    return c.am <= 0 && c.aa <= 0;
}

// A path that is exactly the axis-aligned rectangle r.
bool IsRect(const QPainterPath& path, const QRectF& r) {
    const int n = path.elementCount();
    if (n < 4 || n > 6) return false;
    const QRectF box = path.boundingRect();
    if (std::abs(box.left() - r.left()) > 0.5 || std::abs(box.top() - r.top()) > 0.5 ||
        std::abs(box.right() - r.right()) > 0.5 || std::abs(box.bottom() - r.bottom()) > 0.5)
        return false;
    for (int i = 0; i < n; ++i) {
        const auto e = path.elementAt(i);
        if (e.isCurveTo()) return false;
        const bool onX = std::abs(e.x - box.left()) < 0.5 || std::abs(e.x - box.right()) < 0.5;
        const bool onY = std::abs(e.y - box.top()) < 0.5 || std::abs(e.y - box.bottom()) < 0.5;
        if (!onX || !onY) return false;
    }
    return true;
}

// A picture under a colour transform other than an opacity, made anew each frame (video
// pictures change every frame). As in Flash, a pixel with no alpha stays clear whatever
// the transform adds.
QImage ColorTransformed(const QImage& picture, const ColorTransform& color) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    auto channel = [](int v, float m, float a) { return std::clamp(int(std::lround(v * m + a)), 0, 255); };
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = row[x];
            if (qAlpha(c) == 0) continue;
            row[x] = qRgba(channel(qRed(c), color.rm, color.ra), channel(qGreen(c), color.gm, color.ga),
                           channel(qBlue(c), color.bm, color.ba), channel(qAlpha(c), color.am, color.aa));
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The boxes of a path's segments (a curve's of its four points), the closing ones included.
std::vector<QRectF> SegmentBoxes(const QPainterPath& path) {
    std::vector<QRectF> boxes;
    boxes.reserve(static_cast<std::size_t>(path.elementCount()));
    auto box = [&](std::initializer_list<QPointF> points) {
        double left = points.begin()->x(), right = left, top = points.begin()->y(), bottom = top;
        for (const QPointF& p : points) {
            left = std::min(left, p.x()), right = std::max(right, p.x());
            top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
        }
        boxes.emplace_back(QPointF(left, top), QPointF(right, bottom));
    };
    QPointF start, at;
    for (qsizetype i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            if (i > 0) box({at, start});
            start = at = e;
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPointF c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            box({at, e, c2, end});
            at = end;
            i += 2;
        } else {
            box({at, e});
            at = e;
        }
    }
    if (path.elementCount() > 0) box({at, start});
    return boxes;
}

// Whether the outlines of a and b may cross in more than kMaxMaskCrossings places: the pairs
// of their segments whose boxes meet. Uniting two paths takes time that grows much faster
// than the places where they cross.
bool CrossOften(const QPainterPath& a, const QPainterPath& b) {
    if (!a.controlPointRect().intersects(b.controlPointRect())) return false;
    const std::vector<QRectF> boxesA = SegmentBoxes(a), boxesB = SegmentBoxes(b);
    // Boxes that only touch meet too (a segment along another's edge).
    auto meet = [](const QRectF& p, const QRectF& q) {
        return p.left() <= q.right() && q.left() <= p.right() && p.top() <= q.bottom() &&
               q.top() <= p.bottom();
    };
    std::size_t meetings = 0;
    for (const QRectF& p : boxesA)
        for (const QRectF& q : boxesB)
            if (meet(p, q) && ++meetings > kMaxMaskCrossings) return true;
    return false;
}

// The union of paths each filled by its own rule. Parts turning opposite ways must not
// cancel where they overlap, so they are united, up to a bound on the work (the elements,
// and where each part crosses what is united before it); past it the rest are put together
// as drawn.
QPainterPath Unite(const std::vector<QPainterPath>& parts) {
    if (parts.empty()) return QPainterPath();
    if (parts.size() == 1) return parts.front();
    qsizetype elements = 0;
    for (const QPainterPath& part : parts) elements += part.elementCount();
    QPainterPath out;
    std::size_t i = 0;
    if (elements <= kMaxMaskUnionElements) {
        out = parts.front();
        for (i = 1; i < parts.size() && !CrossOften(out, parts[i]); ++i) out = out.united(parts[i]);
    }
    if (i < parts.size()) {
        out.setFillRule(Qt::WindingFill);
        for (; i < parts.size(); ++i) out.addPath(parts[i]);
    }
    return out;
}

// An empty clip that clips, masks, fills and filters nothing.
bool DrawsNothing(const DisplayObject& o) {
    if (o.type != ObjectType::Sprite || o.clipDepth || IsMask(o) || !o.filters.empty() ||
        o.opaqueBackground || o.blend > 1)
        return false;
    const DisplayList* children = ChildrenOf(o);
    return children && children->empty() && !DrawnShape(o);
}

}  // namespace

void Renderer::Draw(QPainter& painter, const Runtime& runtime, const QTransform& stage) {
    paying_ = false;
    movie_ = &runtime.GetMovie();
    movie_->Bitmaps().NewFrame();
    framed_.assign(1, movie_);
    stageScale_ = static_cast<float>(std::sqrt(std::abs(stage.determinant()))) * 20;
    stage_ = stage;
    painter.setRenderHint(QPainter::Antialiasing, true);
    nesting_ = 0;
    groups_.clear();  // a frame left unfinished leaves its layers behind
    if (noted_ != movie_) {
        noted_ = movie_;
        notedBudget_ = notedSize_ = notedObjects_ = notedText_ = false;
    }
    frameWork_ = maxFrameWork_;
    objectWork_ = kMaxFrameObjects;
    // What scripts drew on the root lies beneath everything on the stage.
    drawnWork_ = kMaxDrawnWork;
    // The root's own colour transform (a Color on _root) colours the whole stage.
    const ColorTransform& color = runtime.Root().color;
    if (const Shape* drawn = DrawnShape(runtime.Root()))
        DrawShape(painter, *drawn, stage, color, &runtime.Root());
    DrawList(painter, runtime.Root().children, stage, color);
}

void Renderer::DrawList(QPainter& p, const DisplayList& list, const QTransform& world,
                        const ColorTransform& color) {
    if (++nesting_ > kMaxNesting) {
        --nesting_;
        return;
    }
    struct Mask {
        int until;
        QPainterPath path;
    };
    std::vector<Mask> masks;
    // The objects under the same masks are drawn within one clip made of them all, set once.
    bool clipped = false;
    const auto unclip = [&] {
        if (clipped) p.restore();
        clipped = false;
    };
    for (const auto& [depth, object] : list) {
        while (!masks.empty() && masks.back().until < depth) {
            masks.pop_back();
            unclip();
        }
        if (!Afford(1)) break;
        if (object->clipDepth > 0) {
            unclip();
            const QTransform objectWorld = object->matrix * world;
            masks.push_back({object->clipDepth, MaskCoverage(*object, objectWorld, false)});
            continue;
        }
        if (!masks.empty() && !clipped) {
            if (!Afford(kClipObjects * masks.size())) break;
            p.save();
            p.setWorldTransform(QTransform());
            for (const Mask& m : masks) p.setClipPath(m.path, Qt::IntersectClip);
            clipped = true;
        }
        DrawObject(p, *object, world, color);
    }
    unclip();
    --nesting_;
}

bool Renderer::Afford(double objects) {
    // A frame of many objects takes seconds on a loaded machine: an ending program waits
    // for none of it.
    if (stop_ && stop_->load(std::memory_order_relaxed)) {
        objectWork_ = 0;
        return false;
    }
    if (objectWork_ >= objects) {
        objectWork_ -= objects;
        return true;
    }
    objectWork_ = 0;
    Note(notedObjects_, "the frame holds more than the player draws (" +
                            std::to_string(static_cast<long long>(kMaxFrameObjects)) +
                            " objects' worth); the rest of it is left out");
    return false;
}

void Renderer::DrawObject(QPainter& p, const DisplayObject& object, const QTransform& parentWorld,
                          const ColorTransform& parentColor) {
    if (!object.visible || IsMask(object) || Leaving(object)) return;
    QTransform world = object.matrix * parentWorld;
    const ColorTransform color = object.color.Then(parentColor);
    if (Invisible(color)) return;
    // A mask set by a script and a scroll rectangle cut what the object draws.
    const DisplayObject* mask = MaskOf(object);
    const bool clipped = mask || object.scrollRect;
    if (clipped && !Afford(kClipObjects)) return;
    if (clipped) {
        p.save();
        p.setWorldTransform(QTransform());
        if (mask) p.setClipPath(MaskCoverage(*mask, WorldOf(*mask) * stage_, true), Qt::IntersectClip);
        if (object.scrollRect) {
            QPainterPath view;
            view.addRect(QRectF(QPointF(), object.scrollRect->size()));
            p.setClipPath(world.map(view), Qt::IntersectClip);
            world = QTransform::fromTranslate(-object.scrollRect->x(), -object.scrollRect->y()) * world;
        }
    }
    if (!object.filters.empty() || object.blend > 1 || object.cacheAsBitmap || object.opaqueBackground)
        DrawLayered(p, object, world, color);
    else
        DrawContent(p, object, world, color);
    if (clipped) p.restore();
}

void Renderer::DrawContent(QPainter& p, const DisplayObject& object, const QTransform& world,
                           const ColorTransform& color) {
    if (paying_ && !PayToPaint(p, object, world, color)) return;
    if (movie_ != &object.runtime.GetMovie()) {  // a movie loaded into a clip has its own bitmaps
        movie_ = &object.runtime.GetMovie();
        // Its frame begins once, however often the drawing goes back and forth between movies.
        if (std::find(framed_.begin(), framed_.end(), movie_) == framed_.end()) {
            framed_.push_back(movie_);
            movie_->Bitmaps().NewFrame();
        }
    }
    switch (object.type) {
        case ObjectType::Shape:
        case ObjectType::Morph:
            DrawShape(p, *ShapeOf(object), world, color);
            return;
        case ObjectType::Sprite:
        case ObjectType::Button:
            if (const Shape* drawn = DrawnShape(object)) DrawShape(p, *drawn, world, color, &object);
            DrawList(p, *ChildrenOf(object), world, color);
            return;
        case ObjectType::Text: {
            const auto& text = *static_cast<const TextCharacter*>(object.character);
            DrawStaticText(p, object.runtime.GetMovie(), text, text.matrix * world, color);
            return;
        }
        case ObjectType::EditText: {
            const auto& field = static_cast<const EditTextObject&>(object);
            const QRectF& b = field.bounds;
            // A field in the system's fonts is drawn opaque whatever alpha it is given.
            ColorTransform fieldColor = color;
            if (!field.embedFonts) {
                fieldColor.am = 1;
                fieldColor.aa = 0;
            }
            p.save();
            p.setWorldTransform(world);
            p.setPen(Qt::NoPen);
            if ((field.border || field.background) && world.m12() == 0 && world.m21() == 0) {
                // Upright, the field's box falls on whole pixels (halves rounded up): the
                // background fills it, a border takes its outer pixels and one more right
                // and below, as Flash draws them.
                const QRectF d = world.mapRect(b);
                const auto snap = [](double v) { return std::floor(v + 0.5); };
                const QRectF box(QPointF(snap(d.left()), snap(d.top())),
                                 QPointF(snap(d.right()), snap(d.bottom())));
                p.setWorldTransform(QTransform());
                if (field.border) {
                    const QRectF outer = box.adjusted(0, 0, 1, 1), inner = box.adjusted(1, 1, 0, 0);
                    if (field.background)
                        p.fillRect(inner,
                                   fieldColor.Apply(QColor::fromRgb(0xff000000u | field.backgroundColor)));
                    QPainterPath frame;
                    frame.setFillRule(Qt::OddEvenFill);
                    frame.addRect(outer);
                    frame.addRect(inner);
                    p.fillPath(frame, fieldColor.Apply(QColor::fromRgb(0xff000000u | field.borderColor)));
                } else {
                    p.fillRect(box, fieldColor.Apply(QColor::fromRgb(0xff000000u | field.backgroundColor)));
                }
                p.setWorldTransform(world);
            } else if (field.border || field.background) {
                // The border is a line one device pixel wide over the bounds' edges, the right
                // and bottom ones just past them, as Flash draws it.
                const double sx = std::hypot(world.m11(), world.m12()),
                             sy = std::hypot(world.m21(), world.m22());
                const double px = sx > 0 ? 1 / sx : 20, py = sy > 0 ? 1 / sy : 20;
                const QRectF outer(b.left(), b.top(), b.width() + px, b.height() + py);
                if (field.background)
                    p.fillRect(outer, fieldColor.Apply(QColor::fromRgb(0xff000000u | field.backgroundColor)));
                if (field.border) {
                    QPainterPath frame;
                    frame.setFillRule(Qt::OddEvenFill);
                    frame.addRect(outer);
                    frame.addRect(b.adjusted(px, py, 0, 0));
                    p.fillPath(frame, fieldColor.Apply(QColor::fromRgb(0xff000000u | field.borderColor)));
                }
            }
            // A field shows only the text inside its bounds.
            p.setClipRect(b, Qt::IntersectClip);
            DrawRuns(p, field.Layout().runs, QTransform::fromTranslate(b.left(), b.top()) * world,
                     fieldColor);
            DrawFieldImages(p, field, world, color);
            // The clips of its pictures (placed as it was laid out), cut by its bounds.
            if (field.pictures) DrawList(p, field.pictures->children, world, color);
            p.restore();
            return;
        }
        case ObjectType::Video:
            DrawVideo(p, static_cast<const VideoObject&>(object), world, color);
            return;
        case ObjectType::Bitmap:
            DrawBitmap(p, static_cast<const BitmapObject&>(object), world, color);
            return;
    }
}

// The pictures of a field's HTML that name a shape or bitmap symbol, each fitted to its place.
void Renderer::DrawFieldImages(QPainter& p, const EditTextObject& field, const QTransform& world,
                               const ColorTransform& color) {
    const EditTextLayout& layout = field.Layout();
    const Movie& movie = field.runtime.GetMovie();
    for (const EditTextLayout::PlacedImage& placed : layout.images) {
        const Character* symbol = ImageSymbol(movie, field.content.Images()[placed.image].src);
        const QRectF natural =
            symbol ? ImageSymbolBounds(movie, field.content.Images()[placed.image].src) : QRectF();
        if (!symbol || natural.isEmpty()) continue;
        const QRectF to = placed.rect.translated(field.bounds.topLeft());
        QTransform fit = QTransform::fromTranslate(-natural.left(), -natural.top()) *
                         QTransform::fromScale(to.width() / natural.width(), to.height() / natural.height()) *
                         QTransform::fromTranslate(to.left(), to.top()) * world;
        if (symbol->kind == CharacterKind::Shape) {
            DrawShape(p, *static_cast<const ShapeCharacter*>(symbol)->shape, fit, color);
        } else {
            const QImage& image = static_cast<const BitmapCharacter*>(symbol)->Image();
            if (image.isNull()) continue;
            p.save();
            p.setWorldTransform(QTransform::fromScale(20, 20) * fit);
            p.setOpacity(
                std::clamp(static_cast<double>(color.Apply(QColor(255, 255, 255, 255)).alphaF()), 0.0, 1.0));
            p.drawImage(QPointF(0, 0), image);
            p.restore();
        }
    }
}

void Renderer::DrawBitmap(QPainter& p, const BitmapObject& bitmap, const QTransform& world,
                          const ColorTransform& color) {
    const QImage& picture = bitmap.data->Drawable();
    if (picture.isNull()) return;
    QTransform at = QTransform::fromScale(20, 20) * world;
    // Snapped to whole device pixels: always, or when drawn at its own size unturned.
    using Snapping = BitmapObject::Snapping;
    const bool plain = !at.m12() && !at.m21() && std::abs(std::abs(at.m11()) - stageScale_ / 20) < 1e-3 &&
                       std::abs(std::abs(at.m22()) - stageScale_ / 20) < 1e-3;
    if (bitmap.snapping == Snapping::Always || (bitmap.snapping == Snapping::Auto && plain))
        at *= QTransform::fromTranslate(std::round(at.dx()) - at.dx(), std::round(at.dy()) - at.dy());
    p.save();
    p.setWorldTransform(at);
    p.setRenderHint(QPainter::SmoothPixmapTransform, bitmap.smoothing);
    if (color.IsAlphaOnly()) {
        p.setOpacity(p.opacity() * std::clamp(color.am, 0.f, 1.f));
        p.drawImage(QPointF(0, 0), picture);
    } else {
        p.drawImage(QPointF(0, 0), ColorTransformed(picture, color));
    }
    p.restore();
}

void Renderer::DrawSource(QPainter& p, const DisplayObject& object, const QTransform& world,
                          const ColorTransform& color) {
    movie_ = &object.runtime.GetMovie();
    stageScale_ = static_cast<float>(std::sqrt(std::abs(world.determinant()))) * 20;
    p.setRenderHint(QPainter::Antialiasing, true);
    nesting_ = 0;
    frameWork_ = maxFrameWork_;
    objectWork_ = kMaxFrameObjects;
    drawnWork_ = kMaxDrawnWork;
    paying_ = true;
    sourceWorkDone_ = 0;
    sourceCut_ = false;
    sourceTarget_ = p.device();
    sourceClip_ = QRect(0, 0, p.device()->width(), p.device()->height());
    if (p.hasClipping()) sourceClip_ &= p.clipBoundingRect().toAlignedRect();
    if (!Invisible(color)) DrawContent(p, object, world, color);
    paying_ = false;
}

bool Renderer::PayToPaint(QPainter& p, const DisplayObject& object, const QTransform& world,
                          const ColorTransform& color) {
    // A pixel painted (a bitmap drawn scaled and smoothed, an antialiased or gradient fill)
    // costs a pass or two; a script's bitmap shown is made drawable whole, and coloured whole
    // each time under a colour transform (measured).
    constexpr double kPaintedPasses = 2;
    const double shownPasses = color.IsAlphaOnly() ? 1 : 16;
    QRectF box;
    double shown = 0;
    auto showing = [&](const Shape& shape) {
        for (const StyleGroup& group : shape.groups)
            for (const FillStyle& fill : group.fills)
                if (fill.pixels && !fill.pixels->Disposed())
                    shown += double(fill.pixels->Width()) * fill.pixels->Height();
    };
    if (object.type == ObjectType::Sprite || object.type == ObjectType::Button) {
        const Shape* drawn = DrawnShape(object);
        if (!drawn) return true;  // what it holds pays its own way
        box = world.mapRect(drawn->bounds);
        showing(*drawn);
    } else {
        box = Bounds(object, world, true);
        if (const Shape* shape = ShapeOf(object)) showing(*shape);
        if (object.type == ObjectType::Bitmap)
            if (const auto& data = static_cast<const BitmapObject&>(object).data; data && !data->Disposed())
                shown += double(data->Width()) * data->Height();
    }
    QRect area(0, 0, p.device()->width(), p.device()->height());
    if (p.device() == sourceTarget_) area &= sourceClip_;
    area &= box.toAlignedRect();
    const double cost =
        (area.isEmpty() ? 0 : double(area.width()) * area.height()) * kPaintedPasses + shown * shownPasses;
    if (sourceCut_ || sourceWorkDone_ + cost > sourceWork_) {
        sourceCut_ = true;
        return false;
    }
    sourceWorkDone_ += cost;
    return true;
}

void Renderer::DrawVideo(QPainter& p, const VideoObject& video, const QTransform& world,
                         const ColorTransform& color) {
    const QImage& picture = video.Picture();
    if (picture.isNull()) return;
    // The picture stretched to the stream's declared size, smoothed as the stream says.
    const QRectF bounds = video.Bounds();
    if (bounds.isEmpty()) return;
    p.save();
    p.setWorldTransform(
        QTransform::fromScale(bounds.width() / picture.width(), bounds.height() / picture.height()) * world);
    p.setRenderHint(QPainter::SmoothPixmapTransform, video.smoothing);
    if (color.IsAlphaOnly()) {
        p.setOpacity(p.opacity() * std::clamp(color.am, 0.f, 1.f));
        p.drawImage(QPointF(0, 0), picture);
    } else {
        p.drawImage(QPointF(0, 0), ColorTransformed(picture, color));
    }
    p.restore();
}

bool Renderer::StaticTextShown(const Movie& movie, const TextCharacter& text) {
    auto it = textElements_.find(&text);
    if (it == textElements_.end()) it = textElements_.emplace(&text, StaticTextElements(movie, text)).first;
    if (it->second <= kMaxStaticTextElements) return true;
    Note(notedText_, "a static text of " + std::to_string(it->second) +
                         " path elements is not drawn (the player draws " +
                         std::to_string(kMaxStaticTextElements) + " at most)");
    return false;
}

void Renderer::DrawStaticText(QPainter& p, const Movie& movie, const TextCharacter& text,
                              const QTransform& world, const ColorTransform& color) {
    if (!StaticTextShown(movie, text)) return;
    const QRectF device(0, 0, p.device()->width(), p.device()->height());
    QColor last;
    QBrush brush;
    VisitStaticText(movie, text, [&](const StaticGlyph& g) {
        const QTransform at = g.at * world;
        // A glyph off the picture costs nothing to leave out.
        if (!at.mapRect(g.outline->bounds).intersects(device)) return true;
        if (g.color != last || brush.style() == Qt::NoBrush) {
            last = g.color;
            brush = QBrush(color.Apply(g.color));
        }
        p.setWorldTransform(at);
        p.fillPath(g.outline->Outline().all, brush);
        return true;
    });
}

void Renderer::DrawRuns(QPainter& p, const std::vector<TextRun>& runs, const QTransform& world,
                        const ColorTransform& color) {
    p.setWorldTransform(world);
    // A script's draw pays for the glyphs' edges as for a shape's fills.
    const int rows = p.device()->height();
    const double reach = std::hypot(p.device()->width(), rows) + 4 * kViewMargin + 2 * kFarFromView;
    for (const TextRun& run : runs) {
        if (run.path.isEmpty()) continue;
        if (!paying_) {
            p.fillPath(run.path, color.Apply(run.color));
            continue;
        }
        const QPainterPath paid = PaidEdges(run.path, world, {reach, 1, Crossings::kFill, rows, 0});
        if (!paid.isEmpty()) p.fillPath(paid, color.Apply(run.color));
        if (sourceCut_) return;
    }
}

QPainterPath Renderer::PaidEdges(const QPainterPath& path, const QTransform& world, const EdgeCosts& costs) {
    // A pixel of edge walked by QPainter takes some 25 ns: as many passes.
    constexpr double kEdgePixelPasses = 8;
    if (sourceCut_) return {};
    const double left = std::max(0.0, sourceWork_ - sourceWorkDone_) / kEdgePixelPasses;
    double work = left;
    bool cut = false;
    QPainterPath paid = WithinWork(path, world, costs, work, cut);
    sourceWorkDone_ += (left - work) * kEdgePixelPasses;
    if (cut) sourceCut_ = true;
    return paid;
}

const QImage& Renderer::Colored(const BitmapCharacter& bitmap, const ColorTransform& color) {
    if (color.IsIdentity() || color.IsAlphaOnly()) return bitmap.Image();
    if (!bitmap.cachedImage.isNull() && bitmap.cachedTransform == color) return bitmap.cachedImage;
    if (uncachedOf_ == &bitmap && uncachedTransform_ == color && !uncached_.isNull()) return uncached_;
    // Colouring a picture is work like decoding it: it takes its share of the allowance.
    static const QImage none;
    const QImage& picture = bitmap.Image();
    if (picture.isNull() || !movie_->Bitmaps().TakeCopyWork(bitmap)) return none;
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    // Each channel maps on its own: a table per channel instead of arithmetic per pixel.
    std::array<std::array<std::uint8_t, 256>, 4> map;
    for (int v = 0; v < 256; ++v) {
        const QColor c = color.Apply(QColor(v, v, v, v));
        map[0][v] = std::uint8_t(c.red());
        map[1][v] = std::uint8_t(c.green());
        map[2][v] = std::uint8_t(c.blue());
        map[3][v] = std::uint8_t(c.alpha());
    }
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb px = row[x];
            // A clear pixel stays clear, as in ColorTransformed.
            if (qAlpha(px) == 0) continue;
            row[x] = qRgba(map[0][qRed(px)], map[1][qGreen(px)], map[2][qBlue(px)], map[3][qAlpha(px)]);
        }
    }
    // The copy stays with the picture when the movie's picture budget has room for it.
    if (bitmap.cachedImage.isNull() && !movie_->Bitmaps().RoomForCopy(bitmap)) {
        uncached_ = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        uncachedOf_ = &bitmap;
        uncachedTransform_ = color;
        return uncached_;
    }
    bitmap.cachedImage = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    bitmap.cachedTransform = color;
    return bitmap.cachedImage;
}

QBrush Renderer::Brush(const FillStyle& style, const ColorTransform& color, bool& smooth) {
    smooth = false;
    if (style.IsGradient()) {
        const QGradientStops stops = RampStops(style.stops, style.linearRgb, color);
        // A gradient without colours fills black, as Flash draws it.
        if (stops.isEmpty()) return QBrush(color.Apply(QColor(0, 0, 0)));
        QGradient g;
        if (style.type == FillStyle::Linear)
            g = QLinearGradient(-16384, 0, 16384, 0);
        else
            g = QRadialGradient(QPointF(0, 0), 16384, QPointF(style.focal * 16384, 0));
        g.setStops(stops);
        g.setSpread(style.spread == 1   ? QGradient::ReflectSpread
                    : style.spread == 2 ? QGradient::RepeatSpread
                                        : QGradient::PadSpread);
        QBrush brush(g);
        brush.setTransform(style.matrix);
        return brush;
    }
    if (style.IsBitmap() && style.pixels) {
        if (style.pixels->Disposed()) return QBrush(Qt::NoBrush);
        QBrush brush(color.IsAlphaOnly() ? style.pixels->Drawable()
                                         : ColorTransformed(style.pixels->Drawable(), color));
        brush.setTransform(style.matrix);
        smooth = style.Smoothed();
        return brush;
    }
    if (style.IsBitmap()) {
        const BitmapCharacter* bitmap = FindBitmap(*movie_, style.bitmapId);
        if (!bitmap) return QBrush(Qt::NoBrush);
        QBrush brush(Colored(*bitmap, color));
        brush.setTransform(style.matrix);
        smooth = style.Smoothed();
        return brush;
    }
    return QBrush(color.Apply(style.color));
}

void Renderer::DrawShape(QPainter& p, const Shape& shape, const QTransform& world,
                         const ColorTransform& color, const DisplayObject* drawnBy) {
    const ShapeOutline& outline = shape.Outline();
    const double deviceScale = std::sqrt(std::abs(world.determinant()));
    // A shape reaching far past the view is cut to it first (see ViewClip.h).
    const QRectF view(0, 0, p.device()->width(), p.device()->height());
    const bool far = ReachesFar(outline.all, world, view);
    // What scripts draw is drawn within the frame's allowance (see DrawnWork.h). An edge
    // cut to an area is walked up to the area's diagonal; one drawn whole along all
    // its length, within the far bound's reach of the view.
    const int rows = p.device()->height();
    const double reach = std::hypot(view.width(), view.height()) + 4 * kViewMargin;
    bool cut = false;
    auto allowed = [&](const QPainterPath& path, const EdgeCosts& costs) {
        if (paying_) return PaidEdges(path, world, costs);
        return drawnBy ? WithinWork(path, world, costs, drawnWork_, cut) : path;
    };
    for (const ShapeOutline::Layer& layer : outline.layers) {
        for (const ShapeOutline::Fill& fill : layer.fills) {
            // Charged before it is cut to the view: a length counted up to reach bounds
            // the cut edge's, and the cutting's own work is bounded with it.
            const QPainterPath drawn =
                allowed(fill.path, {far ? reach : reach + 2 * kFarFromView, 1, Crossings::kFill, rows, 0});
            const QPainterPath path =
                far ? ClipFill(drawn, world,
                               view.adjusted(-kViewMargin, -kViewMargin, kViewMargin, kViewMargin))
                    : drawn;
            const FillStyle& style = *fill.style;
            if (style.pixels) {
                FillWithPixels(p, path, style, world, color);
                continue;
            }
            if (style.IsBitmap()) {
                const BitmapCharacter* bitmap = FindBitmap(*movie_, style.bitmapId);
                if (!bitmap) continue;
                const QRectF imageRect = style.matrix.mapRect(QRectF(QPointF(), bitmap->size));
                const bool axisAligned = !style.matrix.m12() && !style.matrix.m21();
                if (axisAligned && IsRect(path, imageRect)) {
                    // A picture filling its own rectangle: drawn directly, the fast path.
                    p.setWorldTransform(style.matrix * world);
                    p.setRenderHint(QPainter::SmoothPixmapTransform, style.Smoothed());
                    const qreal opacity = p.opacity();
                    if (color.IsAlphaOnly()) p.setOpacity(opacity * std::clamp(color.am, 0.f, 1.f));
                    p.drawImage(QPointF(0, 0), Colored(*bitmap, color));
                    p.setOpacity(opacity);
                    continue;
                }
            }
            bool smooth = false;
            QBrush brush = Brush(style, color, smooth);
            if (brush.style() == Qt::NoBrush) continue;
            p.setWorldTransform(world);
            p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
            const qreal opacity = p.opacity();
            if (style.IsBitmap() && color.IsAlphaOnly())
                p.setOpacity(opacity * std::clamp(color.am, 0.f, 1.f));
            p.fillPath(path, brush);
            p.setOpacity(opacity);
        }
        for (const ShapeOutline::Line& line : layer.lines) {
            const LineStyle& style = *line.style;
            p.setWorldTransform(world);
            QPen pen;
            if (style.hasFill) {
                bool smooth = false;
                pen.setBrush(Brush(style.fill, color, smooth));
            } else {
                pen.setColor(color.Apply(style.color));
            }
            // Lines thinner than a pixel are drawn one pixel wide. A line kept from an
            // object's scale is as wide as the stage and the scale it follows make it.
            if (style.noHScale || style.noVScale) {
                const double follows = style.noHScale && style.noVScale ? stageScale_ / 20
                                       : style.noHScale                 ? std::hypot(world.m21(), world.m22())
                                                        : std::hypot(world.m11(), world.m12());
                pen.setCosmetic(true);
                pen.setWidthF(std::max(1.0, double(style.width) * follows));
            } else if (style.width * deviceScale < 1) {
                pen.setCosmetic(true);
                pen.setWidthF(1);
            } else {
                pen.setWidthF(style.width);
            }
            pen.setCapStyle(style.cap);
            pen.setJoinStyle(style.join);
            pen.setMiterLimit(style.miter);
            // A pen wider than a pixel is stroked into an outline QPainter then fills; the
            // outline reaches past the line by half its width, its miters farther.
            const double half = pen.isCosmetic() ? pen.widthF() / 2
                                                 : pen.widthF() / 2 *
                                                       std::max(std::hypot(world.m11(), world.m12()),
                                                                std::hypot(world.m21(), world.m22()));
            const double outreach = half * std::max<double>(style.miter, 1.5);
            EdgeCosts costs{reach + 2 * (kFarFromView + outreach), 2, Crossings::kNone, rows, half};
            if (drawnBy && half > 0.5 && StrokedAsOneOutline(line.path)) costs.crossings = Crossings::kFill;
            if (ReachesFar(line.path, world, view)) {
                // Cut past the reach of the line's caps and joins.
                const double margin = kViewMargin + outreach;
                costs.reach = std::hypot(view.width() + 2 * margin, view.height() + 2 * margin);
                p.strokePath(ClipLines(allowed(line.path, costs), world,
                                       view.adjusted(-margin, -margin, margin, margin)),
                             pen);
                continue;
            }
            p.strokePath(allowed(line.path, costs), pen);
        }
    }
    if (cut && static_cast<const Clip*>(drawnBy)->drawing->TakeCutNote())
        drawnBy->runtime.Note("a clip's drawing was drawn in part: the frame's drawings passed " +
                              std::to_string(static_cast<long long>(kMaxDrawnWork)) + " pixels of edges");
}

void Renderer::FillWithPixels(QPainter& p, const QPainterPath& path, const FillStyle& style,
                              const QTransform& world, const ColorTransform& color) {
    const BitmapData& data = *style.pixels;
    if (data.Disposed()) return;
    const QImage picture = color.IsAlphaOnly() ? data.Drawable() : ColorTransformed(data.Drawable(), color);
    p.setWorldTransform(world);
    p.setRenderHint(QPainter::SmoothPixmapTransform, style.Smoothed());
    const qreal opacity = p.opacity();
    if (color.IsAlphaOnly()) p.setOpacity(opacity * std::clamp(color.am, 0.f, 1.f));
    auto fillWith = [&](const QPainterPath& part, const QImage& texture) {
        QBrush brush(texture);
        brush.setTransform(style.matrix);
        p.fillPath(part, brush);
    };
    bool invertible = false;
    const QTransform toPixels = style.matrix.inverted(&invertible);
    const QRectF box = toPixels.mapRect(path.boundingRect());
    const double w = picture.width(), h = picture.height();
    if (!style.Clipped() || QRectF(-0.5, -0.5, w + 1, h + 1).contains(box)) {
        fillWith(path, picture);
    } else if (invertible) {
        // Nine parts in the bitmap's space: the picture, its four sides' edge rows and
        // columns drawn outwards, its four corner pixels beyond the corners.
        const double xs[] = {std::min(box.left(), 0.0) - 1, 0, w, std::max(box.right(), w) + 1};
        const double ys[] = {std::min(box.top(), 0.0) - 1, 0, h, std::max(box.bottom(), h) + 1};
        const int iw = picture.width(), ih = picture.height();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const QRectF cell(QPointF(xs[i], ys[j]), QPointF(xs[i + 1], ys[j + 1]));
                if (cell.isEmpty() || !cell.intersects(box)) continue;
                QPainterPath region;
                region.addPolygon(style.matrix.map(QPolygonF(cell)));
                region.closeSubpath();
                const QPainterPath part = path.intersected(region);
                if (part.isEmpty()) continue;
                const int x = i == 0 ? 0 : iw - 1, y = j == 0 ? 0 : ih - 1;
                fillWith(part, i == 1 && j == 1 ? picture
                               : i == 1         ? picture.copy(0, y, iw, 1)
                               : j == 1         ? picture.copy(x, 0, 1, ih)
                                                : picture.copy(x, y, 1, 1));
            }
    }
    p.setOpacity(opacity);
}

void Renderer::Note(bool& noted, const std::string& line) {
    if (noted) return;
    noted = true;
    const_cast<Movie*>(movie_)->Note(line);
}

void Renderer::DrawLayered(QPainter& p, const DisplayObject& object, const QTransform& objectWorld,
                           const ColorTransform& color) {
    const BlendMode mode = BlendModeOf(object.blend);
    // Filtered and cached objects are drawn as a picture at whole pixels.
    const bool cached = object.cacheAsBitmap || !object.filters.empty() || object.opaqueBackground;
    QTransform world = objectWorld;
    if (cached)
        world *= QTransform::fromTranslate(std::round(world.dx()) - world.dx(),
                                           std::round(world.dy()) - world.dy());
    const QRectF painted = Bounds(object, world, true);
    if (painted.isEmpty() && !object.opaqueBackground) return;
    const QRect bounds = Bounds(object, world).toAlignedRect();

    // The region grows by each filter's reach in turn, as Flash grows it. Flash's picture of
    // a filtered object takes in the pixel past its bounds' right and bottom ends (a colour
    // matrix that makes clear pixels opaque shows it).
    const float scale = stageScale_;
    QMargins reach;
    for (const Filter& f : object.filters) reach += FilterReach(f, scale);
    const int past = object.filters.empty() ? 0 : 1;
    const QRect whole = painted.toAlignedRect().adjusted(0, 0, past, past).marginsAdded(reach);
    const QRect device(0, 0, p.device()->width(), p.device()->height());
    QRect area = whole.intersected(device.marginsAdded(reach));
    bool withFilters = !object.filters.empty();
    if (withFilters && (whole.width() > kMaxFilteredSide || whole.height() > kMaxFilteredSide)) {
        Note(notedSize_, "filters of some objects not drawn: their picture would pass " +
                             std::to_string(kMaxFilteredSide) + " pixels a side");
        withFilters = false;
        area = painted.toAlignedRect().intersected(device);
    }
    if (area.isEmpty() || area.width() > kMaxLayerSide || area.height() > kMaxLayerSide) {
        if (!area.isEmpty()) DrawContent(p, object, objectWorld, color);
        return;
    }
    const double pixels = double(area.width()) * area.height();
    double work = kLayerOverhead + 3 * pixels;
    // A script's draw counts its filters' work as measured: it pays for it.
    if (withFilters)
        for (const Filter& f : object.filters)
            work += paying_ ? FilterWorkOn(f, area.size(), scale) : FilterWork(f, pixels);
    if (paying_ && (sourceCut_ || sourceWorkDone_ + work > sourceWork_)) {
        sourceCut_ = true;
        return;
    }
    if (work > frameWork_) {
        Note(notedBudget_, "filters and blend modes of some objects not drawn: the frame's work would pass " +
                               std::to_string(static_cast<long long>(maxFrameWork_)) + " pixel passes");
        DrawContent(p, object, objectWorld, color);
        return;
    }
    frameWork_ -= work;
    if (paying_) sourceWorkDone_ += work;

    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing, true);
        if (object.opaqueBackground)
            lp.fillRect(bounds.translated(-area.topLeft()), object.opaqueBackground->rgb());
        groups_.push_back(&layer);
        DrawContent(lp, object, world * QTransform::fromTranslate(-area.left(), -area.top()),
                    ColorTransform());
        groups_.pop_back();
    }
    if (withFilters)
        for (const Filter& f : object.filters)
            ApplyFilter(layer, f, scale, bounds.topLeft() - area.topLeft());
    // The colour transform acts on the filtered picture as a whole: overlapping parts fade
    // together, and a faded object's knockout or inner glow stays as sharp as an opaque one's.
    TransformColors(layer, color);

    auto* target = p.device()->devType() == QInternal::Image ? static_cast<QImage*>(p.device()) : nullptr;
    if (mode == BlendMode::Alpha || mode == BlendMode::Erase) {
        // They act on the group they are drawn in: the picture of a clip drawn as a layer.
        if (groups_.empty() || target != groups_.back()) return;
        QImage cover;
        if (mode == BlendMode::Alpha) {
            cover = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
            cover.fill(Qt::transparent);
            QPainter cp(&cover);
            cp.setRenderHint(QPainter::Antialiasing, true);
            ColorTransform opaque;
            opaque.am = 0;
            opaque.aa = 255;
            DrawContent(cp, object, world * QTransform::fromTranslate(-area.left(), -area.top()), opaque);
        }
        MaskGroup(*target, layer, cover, area.topLeft(), mode);
        return;
    }
    p.save();
    p.setWorldTransform(QTransform());
    if (mode != BlendMode::Normal && mode != BlendMode::Layer && target) {
        // The layer becomes the result and takes the backdrop's place.
        const QImage backdrop = target->copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        MixWithBackdrop(layer, backdrop, mode);
        p.setCompositionMode(QPainter::CompositionMode_Source);
    }
    p.drawImage(area.topLeft(), layer);
    p.restore();
}

bool Renderer::BottomCovers(const Runtime& runtime, const QTransform& stage, const QRectF& area) {
    const DisplayList& list = runtime.Root().children;
    // Clips that draw nothing (a show's empty controller clip) may lie under the picture.
    auto bottom = list.begin();
    while (bottom != list.end() && DrawsNothing(*bottom->second)) ++bottom;
    if (bottom == list.end()) return false;
    const DisplayObject& o = *bottom->second;
    if (o.type != ObjectType::Shape || !o.visible || o.clipDepth || !o.filters.empty() || o.blend > 1)
        return false;
    if (!(o.color.am >= 1 && o.color.aa >= 0) && !(o.color.am * 255 + o.color.aa >= 255)) return false;
    const ShapeOutline& outline = ShapeOf(o)->Outline();
    if (outline.layers.size() != 1 || outline.layers[0].fills.size() != 1 || !outline.layers[0].lines.empty())
        return false;
    const auto& fill = outline.layers[0].fills[0];
    if (!fill.style->IsBitmap()) return false;
    const BitmapCharacter* bitmap = FindBitmap(runtime.GetMovie(), fill.style->bitmapId);
    if (!bitmap || !bitmap->opaque) return false;
    const QRectF imageRect = fill.style->matrix.mapRect(QRectF(QPointF(), bitmap->size));
    if (fill.style->matrix.m12() || fill.style->matrix.m21() || !IsRect(fill.path, imageRect)) return false;
    const QTransform world = o.matrix * stage;
    if (world.m12() || world.m21()) return false;
    // Edge to edge is enough; a picture short of an edge by the least sliver leaves its
    // pixels partly bare.
    return world.mapRect(imageRect).contains(area);
}

QPainterPath Renderer::Coverage(const DisplayObject& object, const QTransform& world, bool evenHidden) {
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    if ((!object.visible && !evenHidden) || Leaving(object)) return out;
    if (const Shape* shape = ShapeOf(object)) return world.map(shape->Outline().all);
    if (const Shape* drawn = DrawnShape(object)) out.addPath(world.map(drawn->Outline().all));
    if (const DisplayList* list = ChildrenOf(object)) {
        if (++nesting_ <= kMaxNesting)
            for (const auto& [d, child] : *list)
                if (child->clipDepth == 0) out.addPath(Coverage(*child, child->matrix * world, evenHidden));
        --nesting_;
        return out;
    }
    if (object.type == ObjectType::Text) {
        const auto& text = *static_cast<const TextCharacter*>(object.character);
        if (StaticTextShown(object.runtime.GetMovie(), text))
            out.addPath((text.matrix * world).map(StaticTextOutline(object.runtime.GetMovie(), text)));
        return out;
    }
    if (object.type == ObjectType::EditText) {
        out.addPolygon(world.map(QPolygonF(static_cast<const EditTextObject&>(object).bounds)));
        out.closeSubpath();
    }
    if (object.type == ObjectType::Video) {
        out.addPolygon(world.map(QPolygonF(static_cast<const VideoObject&>(object).Bounds())));
        out.closeSubpath();
    }
    if (object.type == ObjectType::Bitmap) {
        out.addPolygon(world.map(QPolygonF(static_cast<const BitmapObject&>(object).Bounds())));
        out.closeSubpath();
    }
    return out;
}

QPainterPath Renderer::MaskCoverage(const DisplayObject& mask, const QTransform& world, bool evenHidden) {
    std::vector<QPainterPath> parts;
    MaskParts(mask, world, evenHidden, parts);
    return Unite(parts);
}

void Renderer::MaskParts(const DisplayObject& object, const QTransform& world, bool evenHidden,
                         std::vector<QPainterPath>& parts) {
    if ((!object.visible && !evenHidden) || Leaving(object) || parts.size() >= kMaxMaskParts) return;
    if (const Shape* shape = ShapeOf(object)) {
        // A movie's own shapes turn the same way for every fill.
        if (!shape->Outline().all.isEmpty()) parts.push_back(world.map(shape->Outline().all));
        return;
    }
    // Each fill a script drew is filled even-odd, as drawn.
    if (const Shape* drawn = DrawnShape(object))
        for (const ShapeOutline::Layer& layer : drawn->Outline().layers)
            for (const ShapeOutline::Fill& fill : layer.fills) parts.push_back(world.map(fill.path));
    if (const DisplayList* list = ChildrenOf(object)) {
        if (++nesting_ <= kMaxNesting)
            for (const auto& [d, child] : *list)
                if (!child->clipDepth && !IsMask(*child))
                    MaskParts(*child, child->matrix * world, evenHidden, parts);
        --nesting_;
        return;
    }
    if (object.type == ObjectType::EditText) {
        // A field masks with its glyphs, not its box; the system's fonts make no mask shape.
        const auto& field = static_cast<const EditTextObject&>(object);
        if (!field.embedFonts) return;
        const QTransform at = QTransform::fromTranslate(field.bounds.left(), field.bounds.top()) * world;
        for (const TextRun& run : field.Layout().runs)
            if (parts.size() < kMaxMaskParts) parts.push_back(at.map(run.path));
        return;
    }
    QPainterPath out = Coverage(object, world, evenHidden);
    if (!out.isEmpty()) parts.push_back(std::move(out));
}

QPainterPath Renderer::CharacterCoverage(const Movie& movie, std::uint16_t id, const QTransform& world) {
    int budget = kMaxCoverageParts;
    return CharacterCoverage(movie, id, world, 0, budget);
}

QPainterPath Renderer::CharacterCoverage(const Movie& movie, std::uint16_t id, const QTransform& world,
                                         int nesting, int& budget) {
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    const Character* c = movie.Find(id);
    if (!c || nesting > kMaxNesting || --budget < 0) return out;
    switch (c->kind) {
        case CharacterKind::Shape:
            return world.map(static_cast<const ShapeCharacter*>(c)->shape->Outline().all);
        case CharacterKind::Morph:
            return world.map(static_cast<const MorphCharacter*>(c)->morph->At(0).Outline().all);
        case CharacterKind::Text: {
            const auto& text = *static_cast<const TextCharacter*>(c);
            if (StaticTextShown(movie, text))
                out.addPath((text.matrix * world).map(StaticTextOutline(movie, text)));
            return out;
        }
        case CharacterKind::EditText:
            out.addPolygon(world.map(QPolygonF(static_cast<const EditTextCharacter*>(c)->bounds)));
            out.closeSubpath();
            return out;
        case CharacterKind::Video: {
            const auto& v = *static_cast<const VideoCharacter*>(c);
            out.addPolygon(world.map(QPolygonF(QRectF(0, 0, v.width * 20.0, v.height * 20.0))));
            out.closeSubpath();
            return out;
        }
        case CharacterKind::Sprite: {
            const Timeline& timeline = static_cast<const SpriteCharacter*>(c)->timeline;
            if (timeline.frames.empty()) return out;
            for (const FrameCommand& command : timeline.frames[0].commands) {
                const Place& place = command.place;
                if (command.type != FrameCommand::PlaceObject || !place.character || place.clipDepth)
                    continue;
                out.addPath(CharacterCoverage(movie, *place.character,
                                              place.matrix.value_or(QTransform()) * world, nesting + 1,
                                              budget));
            }
            return out;
        }
        case CharacterKind::Button:
            for (const ButtonRecord& rec : static_cast<const ButtonCharacter*>(c)->records)
                if (rec.states & ButtonObject::Hit)
                    out.addPath(
                        CharacterCoverage(movie, rec.character, rec.matrix * world, nesting + 1, budget));
            return out;
        default:
            return out;
    }
}

QTransform Renderer::DrawnWorld(const DisplayObject& object, const QTransform& stage) const {
    std::vector<const DisplayObject*> chain;
    for (const DisplayObject* d = &object; d && chain.size() < kMaxNesting * 4; d = ParentOf(*d))
        chain.push_back(d);
    QTransform world = stage;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const DisplayObject& d = **it;
        world = d.matrix * world;
        if (d.scrollRect) world = QTransform::fromTranslate(-d.scrollRect->x(), -d.scrollRect->y()) * world;
        // As DrawLayered places a cached picture.
        if (d.cacheAsBitmap || !d.filters.empty() || d.opaqueBackground)
            world *= QTransform::fromTranslate(std::round(world.dx()) - world.dx(),
                                               std::round(world.dy()) - world.dy());
    }
    return world;
}

QRectF Renderer::Bounds(const DisplayObject& object, const QTransform& world, bool painted) {
    if (const Shape* shape = ShapeOf(object)) return world.mapRect(shape->bounds);
    if (const DisplayList* list = ChildrenOf(object)) {
        QRectF box;
        if (const Shape* drawn = DrawnShape(object)) box = world.mapRect(drawn->bounds);
        if (++nesting_ <= kMaxNesting)
            for (const auto& [d, child] : *list) {
                QRectF inner = Bounds(*child, child->matrix * world, painted);
                // A filtered child's glow or shadow lies past its own bounds.
                if (painted && !inner.isEmpty() && child->visible && !child->clipDepth)
                    for (const Filter& f : child->filters)
                        inner = inner.marginsAdded(QMarginsF(FilterReach(f, stageScale_)));
                box |= inner;
            }
        --nesting_;
        return box;
    }
    if (object.type == ObjectType::Text) {
        const auto& text = *static_cast<const TextCharacter*>(object.character);
        return (text.matrix * world).mapRect(text.bounds);
    }
    if (object.type == ObjectType::EditText) {
        const auto& field = static_cast<const EditTextObject&>(object);
        // Painted, the border and background reach one device pixel past the right and bottom
        // edges.
        const QRectF box = world.mapRect(field.bounds);
        return painted && (field.border || field.background) ? box.adjusted(0, 0, 1, 1) : box;
    }
    if (object.type == ObjectType::Video)
        return world.mapRect(static_cast<const VideoObject&>(object).Bounds());
    if (object.type == ObjectType::Bitmap)
        return world.mapRect(static_cast<const BitmapObject&>(object).Bounds());
    return {};
}

}  // namespace swfplayer
