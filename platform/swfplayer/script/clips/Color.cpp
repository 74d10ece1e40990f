// Color: the colour transform of the clip a Color object was made for (a clip or a target
// path, found again at each call), in the percent and offset form of older movies.
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/NumberCast.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/geom/Geom.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

constexpr std::uint16_t kTargetFlags =
    avm1::property::kDontEnum | avm1::property::kDontDelete | avm1::property::kReadOnly;

// The clip the object stands for now: its target clip, or the clip its path names from the
// timeline running.
DisplayObject* TargetOf(Interp& in, const Value& self) {
    if (!self.IsObject()) return nullptr;
    RuntimeHost& host = HostOf(in);
    const Value target = in.GetMember(self, in.Intern("target"));
    if (AsClip(target)) return host.DisplayOf(target.o);
    if (!target.IsString()) return nullptr;
    DisplayObject* from = host.DisplayOf(in.CurrentTarget());
    return from ? host.ResolveFrom(from, target.s->ToUtf8()) : nullptr;
}

Value Construct(Interp& in, Value self, Args args) {
    if (self.IsObject()) in.DefineOwn(self.o, in.Intern("target"), Arg(args, 0), kTargetFlags);
    return {};
}

int Offset(float offset) {
    return ClampedInt<int>(offset);
}

// The colour's channels become the offsets, its multipliers 0; alpha stays.
Value SetRgb(Interp& in, Value self, Args args) {
    DisplayObject* d = TargetOf(in, self);
    if (!d || args.empty()) return {};
    const auto rgb = static_cast<std::uint32_t>(in.ToInt32(args[0]));
    d->color.rm = d->color.gm = d->color.bm = 0;
    d->color.ra = static_cast<float>((rgb >> 16) & 0xFF);
    d->color.ga = static_cast<float>((rgb >> 8) & 0xFF);
    d->color.ba = static_cast<float>(rgb & 0xFF);
    return {};
}

Value GetRgb(Interp& in, Value self, Args) {
    DisplayObject* d = TargetOf(in, self);
    if (!d) return {};
    const ColorTransform& c = d->color;
    return double((Offset(c.ra) << 16) | (Offset(c.ga) << 8) | Offset(c.ba));
}

// ra, ga, ba, aa: multipliers in percent; rb, gb, bb, ab: offsets. Only those given change.
Value SetTransform(Interp& in, Value self, Args args) {
    DisplayObject* d = TargetOf(in, self);
    const Value t = Arg(args, 0);
    if (!d || !t.IsObject()) return {};
    ColorTransform c = d->color;
    float* multipliers[] = {&c.rm, &c.gm, &c.bm, &c.am};
    float* offsets[] = {&c.ra, &c.ga, &c.ba, &c.aa};
    const char* mulNames[] = {"ra", "ga", "ba", "aa"};
    const char* offNames[] = {"rb", "gb", "bb", "ab"};
    for (int i = 0; i < 4; ++i) {
        avm1::Value v;
        if (in.FindMember(t.o, in.Intern(mulNames[i]), v)) {
            const double n = in.ToNumber(v);
            *multipliers[i] = static_cast<float>(std::isnan(n) ? 0 : std::clamp(n / 100, -1e6, 1e6));
        }
        if (in.FindMember(t.o, in.Intern(offNames[i]), v)) {
            const double n = in.ToNumber(v);
            *offsets[i] = static_cast<float>(std::isnan(n) ? 0 : std::clamp(n, -1e6, 1e6));
        }
    }
    d->color = geom::Quantized(c);
    return {};
}

Value GetTransform(Interp& in, Value self, Args) {
    DisplayObject* d = TargetOf(in, self);
    if (!d) return {};
    const ColorTransform& c = d->color;
    avm1::Object* t = in.NewObject(in.protos.object);
    // Defined in this order, for..in lists them as Flash does.
    const std::pair<const char*, double> fields[] = {
        {"ra", c.rm * 100.0}, {"ga", c.gm * 100.0}, {"ba", c.bm * 100.0}, {"aa", c.am * 100.0},
        {"rb", c.ra},         {"gb", c.ga},         {"bb", c.ba},         {"ab", c.aa}};
    for (const auto& [name, value] : fields) in.DefineOwn(t, in.Intern(name), value);
    return t;
}

}  // namespace

void InstallColor(Interp& in) {
    avm1::Object* proto = Class(in, "Color", Construct);
    Method(in, proto, "setRGB", SetRgb);
    Method(in, proto, "getRGB", GetRgb);
    Method(in, proto, "setTransform", SetTransform);
    Method(in, proto, "getTransform", GetTransform);
}

}  // namespace swfplayer::script
