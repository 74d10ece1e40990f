// flash.geom.Transform and a clip's transform property: the clip's matrix and colour
// transform, alone and with its parents', and its bounds on the stage. Reads hand out
// copies; assigning a Matrix or ColorTransform applies it to the clip.
#include <algorithm>
#include <cmath>

#include "platform/swfplayer/render/Renderer.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/geom/Geom.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// Parents followed at most this far (the display list's own nesting is bounded lower).
constexpr int kMaxNesting = 256;

class TransformObject final : public avm1::Object {
  public:
    explicit TransformObject(avm1::Object* proto) : Object(proto, avm1::ObjectKind::Host) {}
    void Trace(avm1::Tracer& tracer) const override {
        Object::Trace(tracer);
        tracer.Mark(clip);
    }
    std::size_t Bytes() const override { return Object::Bytes() + sizeof(clip); }
    avm1::Object* clip = nullptr;
};

TransformObject* Self(const Value& self) {
    return self.IsObject() ? dynamic_cast<TransformObject*>(self.o) : nullptr;
}

avm1::Object* Allocate(Interp& in, avm1::Object* proto) {
    return in.GetHeap().Make<TransformObject>(proto);
}

DisplayObject* Target(Interp& in, const Value& self) {
    TransformObject* t = Self(self);
    return t && t->clip ? HostOf(in).DisplayOf(t->clip) : nullptr;
}

QTransform WorldOf(const DisplayObject* d) {
    QTransform t;
    for (int n = 0; d && n < kMaxNesting; d = ParentOf(*d), ++n) t = t * d->matrix;
    return t;
}

Value Construct(Interp&, Value self, Args args) {
    TransformObject* t = Self(self);
    if (t && AsClip(Arg(args, 0))) t->clip = Arg(args, 0).o;
    return {};
}

Value GetMatrix(Interp& in, Value self, Args) {
    DisplayObject* d = Target(in, self);
    return d ? geom::NewMatrix(in, d->matrix) : Value();
}

// Scales and skews past what the drawing takes (NaN among them) are held to its range.
double Drawable(double v) {
    return std::isnan(v) ? 0 : std::clamp(v, -32767.0, 32767.0);
}

// The scales and rotation a script read or set stay as they were: Flash keeps them apart
// from the matrix and does not work them out anew.
void SetMatrixOf(DisplayObject& d, const QTransform& m) {
    auto& kept = d.scriptScale;
    const QTransform& was = d.matrix;
    const bool keep = kept && kept->made.m11() == was.m11() && kept->made.m12() == was.m12() &&
                      kept->made.m21() == was.m21() && kept->made.m22() == was.m22();
    d.matrix = QTransform(Drawable(m.m11()), Drawable(m.m12()), Drawable(m.m21()), Drawable(m.m22()), m.dx(),
                          m.dy());
    if (keep)
        kept->made = d.matrix;
    else
        kept.reset();
}

// Only an object with all six numbers is taken; anything else changes nothing.
Value SetMatrix(Interp& in, Value self, Args args) {
    DisplayObject* d = Target(in, self);
    const Value m = Arg(args, 0);
    if (!d || !m.IsObject()) return {};
    const char* names[] = {"a", "b", "c", "d", "tx", "ty"};
    Value members[6];
    for (int i = 0; i < 6; ++i)
        if ((members[i] = in.GetMember(m, in.Intern(names[i]))).IsUndefined()) return {};
    const QTransform matrix = geom::MatrixFromMembers(in, members);
    // The members' getters and valueOf may have taken the clip away.
    if ((d = Target(in, self))) SetMatrixOf(*d, matrix);
    return {};
}

Value GetConcatenatedMatrix(Interp& in, Value self, Args) {
    DisplayObject* d = Target(in, self);
    return d ? geom::NewMatrix(in, WorldOf(d)) : Value();
}

Value GetColorTransform(Interp& in, Value self, Args) {
    DisplayObject* d = Target(in, self);
    return d ? geom::NewColorTransform(in, d->color) : Value();
}

Value SetColorTransform(Interp& in, Value self, Args args) {
    DisplayObject* d = Target(in, self);
    ColorTransform c;
    if (d && geom::ColorTransformFrom(in, Arg(args, 0), c)) d->color = geom::Quantized(c);
    return {};
}

Value GetConcatenatedColorTransform(Interp& in, Value self, Args) {
    DisplayObject* d = Target(in, self);
    if (!d) return {};
    ColorTransform c = d->color;
    int n = 0;
    for (const DisplayObject* p = ParentOf(*d); p && n < kMaxNesting; p = ParentOf(*p), ++n)
        c = geom::ThenFixed(c, p->color);
    return geom::NewColorTransform(in, c);
}

// The clip's bounds on the stage in whole pixels, grown to take in every part.
Value GetPixelBounds(Interp& in, Value self, Args) {
    DisplayObject* d = Target(in, self);
    if (!d) return {};
    Renderer r;
    const QRectF box = r.Bounds(*d, WorldOf(d));
    if (box.isEmpty()) return geom::NewRectangle(in, 0, 0, 0, 0);
    const double left = std::floor(box.left() / 20), top = std::floor(box.top() / 20);
    return geom::NewRectangle(in, left, top, std::ceil(box.right() / 20) - left,
                              std::ceil(box.bottom() / 20) - top);
}

// mc.transform: a new Transform of the clip at each read.
Value GetClipTransform(Interp& in, Value self, Args) {
    if (!AsClip(self)) return {};
    const Value args[] = {self};
    return NewInstance(in, "Transform", args);
}

// Assigning another clip's Transform gives this clip that clip's matrix and colours.
Value SetClipTransform(Interp& in, Value self, Args args) {
    DisplayObject* d = AsClip(self) ? HostOf(in).DisplayOf(self.o) : nullptr;
    DisplayObject* from = Target(in, Arg(args, 0));
    if (!d || !from) return {};
    d->matrix = from->matrix;
    d->scriptScale.reset();
    d->color = from->color;
    return {};
}

}  // namespace

void InstallTransform(Interp& in) {
    avm1::Object* proto = PackageClass(in, Package(in, "geom"), "Transform", Construct, Allocate);
    // Listed by for..in newest first, as Flash lists them.
    // Flash Player's natives: seen by movies of version 8.
    constexpr std::uint16_t kFrom8 = avm1::property::kVersion8;
    NativeProperty(in, proto, "matrix", GetMatrix, SetMatrix, kFrom8);
    NativeProperty(in, proto, "concatenatedMatrix", GetConcatenatedMatrix, nullptr, kFrom8);
    NativeProperty(in, proto, "colorTransform", GetColorTransform, SetColorTransform, kFrom8);
    NativeProperty(in, proto, "concatenatedColorTransform", GetConcatenatedColorTransform, nullptr, kFrom8);
    NativeProperty(in, proto, "pixelBounds", GetPixelBounds, nullptr, kFrom8);
    if (avm1::Object* clip = HostOf(in).clipProto)
        NativeProperty(in, clip, "transform", GetClipTransform, SetClipTransform,
                       avm1::property::kDontEnum | avm1::property::kVersion8);
}

}  // namespace swfplayer::script
