// flash.geom.ColorTransform: four multipliers and four offsets held as numbers, read and
// written through properties (rgb sets the offsets of one colour), and concat.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/NumberCast.h"
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/geom/Geom.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// The fields in the constructor's order.
enum Field { RedMul, GreenMul, BlueMul, AlphaMul, RedOff, GreenOff, BlueOff, AlphaOff, kFields };
constexpr const char* kNames[kFields] = {"redMultiplier",   "greenMultiplier", "blueMultiplier",
                                         "alphaMultiplier", "redOffset",       "greenOffset",
                                         "blueOffset",      "alphaOffset"};

class ColorTransformObject final : public avm1::Object {
  public:
    explicit ColorTransformObject(avm1::Object* proto) : Object(proto, avm1::ObjectKind::Host) {}
    std::size_t Bytes() const override { return Object::Bytes() + sizeof(v); }
    double v[kFields] = {1, 1, 1, 1, 0, 0, 0, 0};
};

ColorTransformObject* Self(const Value& self) {
    return self.IsObject() ? dynamic_cast<ColorTransformObject*>(self.o) : nullptr;
}

avm1::Object* Allocate(Interp& in, avm1::Object* proto) {
    return in.GetHeap().Make<ColorTransformObject>(proto);
}

// All eight numbers, or none (the identity).
Value Construct(Interp& in, Value self, Args args) {
    ColorTransformObject* c = Self(self);
    if (!c || args.size() < kFields) return {};
    for (int i = 0; i < kFields; ++i) c->v[i] = in.ToNumber(args[i]);
    return {};
}

Value Get(Interp& in, Value self, Args) {
    ColorTransformObject* c = Self(self);
    return c ? Value(c->v[in.NativeData()]) : Value();
}

Value Set(Interp& in, Value self, Args args) {
    if (ColorTransformObject* c = Self(self)) c->v[in.NativeData()] = in.ToNumber(Arg(args, 0));
    return {};
}

// The offsets as 32-bit integers (NaN and the infinities 0), shifted and joined with OR as
// they are: a negative blue offset makes the whole negative.
Value GetRgb(Interp& in, Value self, Args) {
    ColorTransformObject* c = Self(self);
    if (!c) return {};
    auto channel = [&](int field) { return static_cast<std::uint32_t>(in.ToInt32(Value(c->v[field]))); };
    return double(
        static_cast<std::int32_t>((channel(RedOff) << 16) | (channel(GreenOff) << 8) | channel(BlueOff)));
}

// One colour: its channels become the offsets, and the colour multipliers 0.
Value SetRgb(Interp& in, Value self, Args args) {
    ColorTransformObject* c = Self(self);
    if (!c) return {};
    const std::uint32_t rgb = static_cast<std::uint32_t>(in.ToInt32(Arg(args, 0)));
    c->v[RedMul] = c->v[GreenMul] = c->v[BlueMul] = 0;
    c->v[RedOff] = (rgb >> 16) & 0xFF;
    c->v[GreenOff] = (rgb >> 8) & 0xFF;
    c->v[BlueOff] = rgb & 0xFF;
    return {};
}

// This transform applied after the one given: the given one's offsets go through this
// one's multipliers.
Value Concat(Interp&, Value self, Args args) {
    ColorTransformObject* c = Self(self);
    ColorTransformObject* second = Self(Arg(args, 0));
    if (!c || !second) return {};
    for (int i = 0; i < 4; ++i) {
        c->v[RedOff + i] += second->v[RedOff + i] * c->v[RedMul + i];
        c->v[RedMul + i] *= second->v[RedMul + i];
    }
    return {};
}

// Joined as a script joins them, from the members as they read (in movies before version 8
// the numbers are not there to read).
Value ToString(Interp& in, Value self, Args) {
    std::string text = "(";
    for (int i = 0; i < kFields; ++i)
        text += std::string(i ? ", " : "") + kNames[i] + "=" +
                in.JoinedText(in.GetMember(self, in.Intern(kNames[i])))->ToUtf8();
    return in.Str().MakeUtf8(text + ")");
}

}  // namespace

namespace geom {

Value NewColorTransform(Interp& in, const ColorTransform& c) {
    const Value args[] = {c.rm, c.gm, c.bm, c.am, c.ra, c.ga, c.ba, c.aa};
    return NewInstance(in, "ColorTransform", args);
}

bool ColorTransformFrom(Interp&, const Value& value, ColorTransform& out) {
    ColorTransformObject* c = Self(value);
    if (!c) return false;
    const double* v = c->v;
    auto f = [](double x) { return static_cast<float>(std::isnan(x) ? 0 : std::clamp(x, -1e9, 1e9)); };
    out = {f(v[RedMul]), f(v[GreenMul]), f(v[BlueMul]), f(v[AlphaMul]),
           f(v[RedOff]), f(v[GreenOff]), f(v[BlueOff]), f(v[AlphaOff])};
    return true;
}

ColorTransform Quantized(const ColorTransform& c) {
    auto mul = [](float m) { return ClampedInt<int>(m * 256.0, -32768, 32767) / 256.f; };
    auto off = [](float o) { return static_cast<float>(ClampedInt<int>(o, -32768, 32767)); };
    return {mul(c.rm), mul(c.gm), mul(c.bm), mul(c.am), off(c.ra), off(c.ga), off(c.ba), off(c.aa)};
}

// Worked in doubles (exact as far as integers go there): the products of clips nested deep
// pass any integer type.
ColorTransform ThenFixed(const ColorTransform& child, const ColorTransform& parent) {
    auto step = [](float m) { return std::round(double(m) * 256); };
    auto cut = [](double product) { return std::floor(product / 256); };
    auto mul = [&](float c, float p) { return float(cut(step(c) * step(p)) / 256); };
    auto off = [&](float o, float pm, float po) {
        return float(cut(std::round(double(o)) * step(pm)) + std::round(double(po)));
    };
    return {mul(child.rm, parent.rm),
            mul(child.gm, parent.gm),
            mul(child.bm, parent.bm),
            mul(child.am, parent.am),
            off(child.ra, parent.rm, parent.ra),
            off(child.ga, parent.gm, parent.ga),
            off(child.ba, parent.bm, parent.ba),
            off(child.aa, parent.am, parent.aa)};
}

}  // namespace geom

void InstallColorTransform(Interp& in) {
    avm1::Object* proto = PackageClass(in, Package(in, "geom"), "ColorTransform", Construct, Allocate);
    // Listed by for..in newest first, as Flash lists them.
    const int order[] = {AlphaMul, RedMul, GreenMul, BlueMul, AlphaOff, RedOff, GreenOff, BlueOff};
    // Flash Player's natives, seen by movies of version 8 (toString is written in ActionScript).
    constexpr std::uint16_t kFrom8 = avm1::property::kVersion8;
    for (int field : order)
        avm1::DefineAccessor(in, proto, in.Intern(kNames[field]), in.NewNative(Get, field),
                             in.NewNative(Set, field), kFrom8);
    NativeProperty(in, proto, "rgb", GetRgb, SetRgb, kFrom8);
    in.DefineOwn(proto, in.Intern("concat"), in.NewNative(Concat), kFrom8);
    ScriptMethod(in, proto, "toString", ToString);
}

}  // namespace swfplayer::script
