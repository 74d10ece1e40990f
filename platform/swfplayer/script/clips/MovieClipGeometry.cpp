// MovieClip's geometry for scripts: getBounds, getRect, localToGlobal, globalToLocal,
// hitTest, setMask, scrollRect, and dragging (startDrag, stopDrag, the StartDrag and
// EndDrag actions through the host, _droptarget).
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/swfplayer/avm1/PropertyMap.h"
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/display/Geometry.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/input/Dragging.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// What Flash reports for every side of the bounds of an object that draws nothing: 2^27
// twips.
constexpr double kNoBounds = 6710886.4;

DisplayObject* SelfObject(Interp& in, const Value& self) {
    return self.IsObject() ? HostOf(in).DisplayOf(self.o) : nullptr;
}

// A clip value, or a path from self, as a display object; null for anything else.
DisplayObject* TargetOf(Interp& in, DisplayObject& self, const Value& target) {
    if (target.IsObject()) return HostOf(in).DisplayOf(target.o);
    if (target.IsString()) return HostOf(in).ResolveFrom(&self, target.s->ToUtf8());
    return nullptr;
}

// The stage box of an object: its bounds carried to the stage.
QRectF StageBox(const DisplayObject& d) {
    const QRectF local = LocalBounds(d);
    return local.isNull() ? QRectF() : WorldOf(d).mapRect(local);
}

Value BoundsIn(Interp& in, Value self, Args args, bool strokes) {
    DisplayObject* d = SelfObject(in, self);
    if (!d) return {};
    const DisplayObject* space = d;
    if (!Arg(args, 0).IsUndefined()) {
        space = TargetOf(in, *d, args[0]);
        if (!space) return {};
    }
    QRectF box = LocalBounds(*d, strokes);
    double xMin = kNoBounds, xMax = kNoBounds, yMin = kNoBounds, yMax = kNoBounds;
    if (!box.isNull()) {
        if (space != d) {
            bool ok = false;
            const QTransform toSpace = WorldOf(*d) * WorldOf(*space).inverted(&ok);
            box = toSpace.mapRect(box);
        }
        xMin = box.left() / 20;
        xMax = box.right() / 20;
        yMin = box.top() / 20;
        yMax = box.bottom() / 20;
    }
    // An object of no class: it traces as "[type Object]".
    avm1::Object* out = in.NewObject();
    out->DeleteProto();
    in.SetMember(out, in.Intern("xMin"), xMin);
    in.SetMember(out, in.Intern("xMax"), xMax);
    in.SetMember(out, in.Intern("yMin"), yMin);
    in.SetMember(out, in.Intern("yMax"), yMax);
    return out;
}

Value GetBounds(Interp& in, Value self, Args args) {
    return BoundsIn(in, self, args, true);
}

Value GetRect(Interp& in, Value self, Args args) {
    return BoundsIn(in, self, args, false);
}

// Carries the point object's x and y through the matrix (in pixels).
void MapPoint(Interp& in, const Value& point, const QTransform& m) {
    if (!point.IsObject()) return;
    const Value xv = in.GetMember(point, in.Intern("x")), yv = in.GetMember(point, in.Intern("y"));
    if (xv.IsUndefined() || yv.IsUndefined()) return;
    const QPointF p = m.map(QPointF(in.ToNumber(xv) * 20, in.ToNumber(yv) * 20));
    in.SetMember(point, in.Intern("x"), p.x() / 20);
    in.SetMember(point, in.Intern("y"), p.y() / 20);
}

Value LocalToGlobal(Interp& in, Value self, Args args) {
    if (DisplayObject* d = SelfObject(in, self)) MapPoint(in, Arg(args, 0), WorldOf(*d));
    return {};
}

Value GlobalToLocal(Interp& in, Value self, Args args) {
    if (DisplayObject* d = SelfObject(in, self)) {
        bool ok = false;
        const QTransform inverse = WorldOf(*d).inverted(&ok);
        if (ok) MapPoint(in, Arg(args, 0), inverse);
    }
    return {};
}

// hitTest(x, y[, shapeFlag]) with a stage point in pixels, or hitTest(target): whether the
// two stage boxes meet.
Value HitTest(Interp& in, Value self, Args args) {
    DisplayObject* d = SelfObject(in, self);
    if (!d) return {};
    if (args.size() >= 2) {
        const double x = in.ToNumber(args[0]), y = in.ToNumber(args[1]);
        if (std::isnan(x) || std::isnan(y)) return false;
        const QPointF p(x * 20, y * 20);
        if (args.size() >= 3 && in.ToBoolean(args[2])) return HitsShape(*d, p);
        const QRectF box = StageBox(*d);
        return !box.isNull() && box.left() <= p.x() && p.x() <= box.right() && box.top() <= p.y() &&
               p.y() <= box.bottom();
    }
    if (args.size() != 1) return false;
    DisplayObject* other = TargetOf(in, *d, args[0]);
    if (!other) return false;
    const QRectF a = StageBox(*d), b = StageBox(*other);
    if (a.isNull() || b.isNull()) return false;
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

// setMask(clip) shows this clip only where the mask covers; null or undefined removes it.
Value SetMask(Interp& in, Value self, Args args) {
    DisplayObject* d = SelfObject(in, self);
    if (!d) return {};
    if (DisplayObject* old = d->mask ? *d->mask : nullptr; old && old->masks && *old->masks == d)
        old->masks.reset();
    d->mask.reset();
    // A mask the timeline placed over the depths above it masks them no more.
    d->clipDepth = 0;
    const Value target = Arg(args, 0);
    if (target.IsObject()) {
        DisplayObject* mask = HostOf(in).DisplayOf(target.o);
        if (!mask || mask == d) return true;
        // A mask serves one object: the one it masked before lets it go.
        if (DisplayObject* before = mask->masks ? *mask->masks : nullptr; before && before->mask)
            before->mask.reset();
        d->mask = d->runtime.HandleOf(*mask);
        mask->masks = mask->runtime.HandleOf(*d);
    }
    return true;
}

// scrollRect: a rectangle object (x, y, width, height in pixels) or undefined.
Value GetScrollRect(Interp& in, Value self, Args) {
    DisplayObject* d = SelfObject(in, self);
    if (!d || !d->scrollRect) return {};
    const QRectF r = *d->scrollRect;
    const Value values[] = {r.x() / 20, r.y() / 20, r.width() / 20, r.height() / 20};
    // A flash.geom.Rectangle when the class is there, else a plain object with its fields.
    const Value flash = in.GetMember(in.Global(), in.Intern("flash"));
    const Value geom = flash.IsObject() ? in.GetMember(flash, in.Intern("geom")) : Value();
    const Value rectangle = geom.IsObject() ? in.GetMember(geom, in.Intern("Rectangle")) : Value();
    if (rectangle.IsObject()) return in.Construct(rectangle, values);
    avm1::Object* out = in.NewObject(in.protos.object);
    const char* names[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) in.SetMember(out, in.Intern(names[i]), values[i]);
    return out;
}

Value SetScrollRect(Interp& in, Value self, Args args) {
    DisplayObject* d = SelfObject(in, self);
    if (!d) return {};
    const Value r = Arg(args, 0);
    if (!r.IsObject()) {
        d->scrollRect.reset();
        return {};
    }
    auto twips = [&](const char* name) {
        const double n = in.ToNumber(in.GetMember(r, in.Intern(name)));
        return std::isfinite(n) ? std::round(std::clamp(n * 20, -2147483648.0, 2147483647.0)) : 0.0;
    };
    d->scrollRect =
        QRectF(twips("x"), twips("y"), std::max(0.0, twips("width")), std::max(0.0, twips("height")));
    return {};
}

// startDrag([lockCenter[, left, top, right, bottom]])
Value StartDragFn(Interp& in, Value self, Args args) {
    DisplayObject* d = SelfObject(in, self);
    if (!d) return {};
    const bool lock = in.ToBoolean(Arg(args, 0));
    if (args.size() >= 5) {
        const double rect[] = {in.ToNumber(args[1]), in.ToNumber(args[2]), in.ToNumber(args[3]),
                               in.ToNumber(args[4])};
        StartDragging(HostOf(in), *d, lock, rect);
    } else {
        StartDragging(HostOf(in), *d, lock, nullptr);
    }
    return {};
}

Value StopDragFn(Interp& in, Value, Args) {
    StopDragging(HostOf(in));
    return {};
}

void Define(Interp& in, avm1::Object* proto, const char* name, avm1::NativeFn fn, std::uint16_t version = 0) {
    in.DefineOwn(proto, in.Intern(name), in.NewNative(fn), avm1::property::kDontEnum | version);
}

}  // namespace

void InstallMovieClipGeometry(Interp& in) {
    avm1::Object* proto = HostOf(in).clipProto;
    using namespace avm1::property;
    Define(in, proto, "getBounds", GetBounds);
    Define(in, proto, "localToGlobal", LocalToGlobal);
    Define(in, proto, "globalToLocal", GlobalToLocal);
    Define(in, proto, "hitTest", HitTest);
    Define(in, proto, "startDrag", StartDragFn);
    Define(in, proto, "stopDrag", StopDragFn);
    Define(in, proto, "setMask", SetMask, kVersion6);
    Define(in, proto, "getRect", GetRect, kVersion8);
    avm1::DefineAccessor(in, proto, in.Intern("scrollRect"), in.NewNative(GetScrollRect),
                         in.NewNative(SetScrollRect), kDontEnum | kVersion8);
}

}  // namespace swfplayer::script
