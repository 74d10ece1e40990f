// A clip's filters, blendMode, cacheAsBitmap and opaqueBackground (movies of version 8;
// buttons and text fields have some of them):
// filters read as copies and assigned as a whole (what is not a filter is left out),
// blend modes by name or number.
#include <cmath>

#include "platform/swfplayer/render/BlendModes.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/filters/FilterObject.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// More filters than Flash draws on one object; a longer list is cut with a note.
constexpr std::uint32_t kMaxFilters = 64;

DisplayObject* Target(Interp& in, const Value& self) {
    return AsClip(self) ? HostOf(in).DisplayOf(self.o) : nullptr;
}

Value GetBlendMode(Interp& in, Value self, Args) {
    DisplayObject* d = Target(in, self);
    if (!d) return {};
    return in.Intern(BlendModeName(BlendModeOf(d->blend)));
}

// A name or a number; undefined is normal; anything else changes nothing.
Value SetBlendMode(Interp& in, Value self, Args args) {
    DisplayObject* d = Target(in, self);
    if (!d) return {};
    const Value v = Arg(args, 0);
    if (v.IsNullish()) {
        d->blend = 0;
    } else if (v.IsString()) {
        if (const auto mode = BlendModeNamed(v.s->ToUtf8())) d->blend = static_cast<int>(*mode);
    } else {
        const double n = in.ToNumber(v);
        if (n >= 0 && n <= static_cast<int>(BlendMode::HardLight) && n == std::trunc(n))
            d->blend = static_cast<int>(n);
    }
    return {};
}

Value GetCacheAsBitmap(Interp& in, Value self, Args) {
    DisplayObject* d = Target(in, self);
    return d ? Value(d->cacheAsBitmap) : Value();
}

Value SetCacheAsBitmap(Interp& in, Value self, Args args) {
    if (DisplayObject* d = Target(in, self)) d->cacheAsBitmap = in.ToBoolean(Arg(args, 0));
    return {};
}

Value GetOpaqueBackground(Interp& in, Value self, Args) {
    DisplayObject* d = Target(in, self);
    if (!d || !d->opaqueBackground) return {};
    const QColor& c = *d->opaqueBackground;
    return double((c.red() << 16) | (c.green() << 8) | c.blue());
}

// A colour (0xRRGGBB); undefined and null take the background away.
Value SetOpaqueBackground(Interp& in, Value self, Args args) {
    DisplayObject* d = Target(in, self);
    if (!d) return {};
    const Value v = Arg(args, 0);
    if (v.IsNullish()) {
        d->opaqueBackground.reset();
        return {};
    }
    const auto rgb = static_cast<std::uint32_t>(in.ToInt32(v));
    d->opaqueBackground = QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return {};
}

}  // namespace

Value GetDisplayFilters(Interp& in, Value self, Args) {
    DisplayObject* d = Target(in, self);
    if (!d) return {};
    avm1::ArrayObject* list = in.NewArray();
    for (const Filter& f : d->filters) list->Push(in, NewFilterObject(in, f));
    return list;
}

Value SetDisplayFilters(Interp& in, Value self, Args args) {
    DisplayObject* d = Target(in, self);
    if (!d) return {};
    std::vector<Filter> filters;
    const Value v = Arg(args, 0);
    if (v.IsObject() && v.o->Is(avm1::ObjectKind::Array)) {
        auto* array = static_cast<avm1::ArrayObject*>(v.o);
        const std::uint32_t count = array->Count();
        in.Work(std::min(count, kMaxFilters));
        for (std::uint32_t i = 0; i < count && i < kMaxFilters; ++i) {
            const FilterObject* object = AsFilter(array->Get(in, i));
            if (!object) continue;
            if (auto f = FilterOf(*object)) filters.push_back(std::move(*f));
        }
        if (count > kMaxFilters)
            in.Log("filters past the first " + std::to_string(kMaxFilters) + " left out");
    }
    d->filters = std::move(filters);
    return {};
}

// Clips have all four (from version 8); buttons the filters, blend mode and cached picture,
// listed and in every version, as Flash Player 8 has them on Button.prototype (text fields'
// filters are among their properties, TextFieldProperties.cpp).
void InstallClipFilters(Interp& in) {
    constexpr std::uint16_t kFlags = avm1::property::kDontEnum | avm1::property::kVersion8;
    const RuntimeHost& host = HostOf(in);
    for (avm1::Object* proto : {host.clipProto, host.buttonProto}) {
        if (!proto) continue;
        const std::uint16_t flags = proto == host.buttonProto ? 0 : kFlags;
        NativeProperty(in, proto, "filters", GetDisplayFilters, SetDisplayFilters, flags);
        NativeProperty(in, proto, "blendMode", GetBlendMode, SetBlendMode, flags);
        NativeProperty(in, proto, "cacheAsBitmap", GetCacheAsBitmap, SetCacheAsBitmap, flags);
    }
    if (host.clipProto)
        NativeProperty(in, host.clipProto, "opaqueBackground", GetOpaqueBackground, SetOpaqueBackground,
                       kFlags);
}

}  // namespace swfplayer::script
