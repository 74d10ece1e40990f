#include "platform/swfplayer/avm1/globals/Natives.h"

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/State.h"

namespace swfplayer::avm1 {

namespace {

std::uint32_t Key(int category, int index) {
    return (static_cast<std::uint32_t>(category) << 16) | (static_cast<std::uint32_t>(index) & 0xFFFF);
}

}  // namespace

void RegisterNative(Interp& in, int category, int index, NativeFn fn, std::int32_t data) {
    BuiltinState::Of(in).natives[Key(category, index)] = {fn, data};
}

FunctionObject* MakeRegisteredNative(Interp& in, int category, int index) {
    if (category < 0 || category > 0xFFFF || index < 0 || index > 0xFFFF) return nullptr;
    const auto& natives = BuiltinState::Of(in).natives;
    const auto it = natives.find(Key(category, index));
    if (it == natives.end()) return nullptr;
    return in.NewNative(it->second.fn, it->second.data);
}

FunctionObject* DefineMethod(Interp& in, Object* on, const char* name, NativeFn fn, std::uint16_t flags,
                             int category, int index) {
    FunctionObject* f = in.NewNative(fn);
    in.DefineOwn(on, in.Intern(name), Value(static_cast<Object*>(f)), flags);
    if (category >= 0) RegisterNative(in, category, index, fn);
    return f;
}

FunctionObject* WithPrototype(Interp& in, FunctionObject* fn) {
    Object* proto = in.NewObject(in.protos.object);
    in.DefineOwn(proto, in.N().constructor, Value(static_cast<Object*>(fn)), kBuiltinMethod);
    in.DefineOwn(fn, in.N().prototype, Value(proto), kBuiltinMethod);
    return fn;
}

ArrayObject* NewNativeArray(Interp& in) {
    ArrayObject* a = in.NewArray();
    // The constructor as Array.prototype names it, unless a script put a getter there.
    const Property* c = in.protos.array ? in.protos.array->Own().Find(in.N().constructor, true) : nullptr;
    if (c && !c->IsAccessor()) in.DefineOwn(a, in.N().constructor, c->Get(), kBuiltinMethod);
    return a;
}

void DefineAccessor(Interp& in, Object* on, String* name, FunctionObject* getter, FunctionObject* setter,
                    std::uint16_t flags) {
    auto* pair = in.GetHeap().Make<Accessor>(getter, setter);
    in.DefineOwn(on, name, Slot(pair), flags);
}

}  // namespace swfplayer::avm1
