// Flash Player 8's Boolean.
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"
#include "platform/swfplayer/avm1/globals/Natives.h"

namespace swfplayer::avm1 {

namespace {

// Hidden from enumeration and protected from deletion; the constructor link and the global Boolean
// get kDontEnum alone, without that protection.
constexpr std::uint16_t kMethod = property::kDontEnum | property::kDontDelete;

// The hole marks an object not yet constructed, which is how Construct recognises it.
Object* AllocateBoolean(Interp& in, Object* proto) {
    return in.GetHeap().Make<BoxedObject>(proto, Value::Hole());
}

// Serves both construction and plain conversion, told apart by the hole in self. Once filled, a
// Boolean object keeps its value: a later call on it only returns the converted argument.
Value Construct(Interp& in, Value self, std::span<const Value> args) {
    // No argument counts as false here, so a fresh object made without one holds false.
    const bool b = !args.empty() && in.ToBoolean(args[0]);
    if (self.IsObject() && self.o->Is(ObjectKind::Boxed)) {
        auto* boxed = static_cast<BoxedObject*>(self.o);
        if (boxed->primitive.IsHole()) {
            boxed->primitive = Value(b);
            return self;
        }
    }
    // Called as a function without an argument it gives undefined.
    return args.empty() ? Value() : Value(b);
}

// The boolean `this` holds: a boolean or a Boolean object; null for anything else.
const Value* ThisBoolean(const Value& self) {
    // The result points into self or its boxed object, so it must not outlive the caller's value.
    if (self.IsBoolean()) return &self;
    if (self.IsObject() && self.o->Is(ObjectKind::Boxed)) {
        const Value& p = static_cast<BoxedObject*>(self.o)->primitive;
        // A box holding another type, or still a hole, falls through to null.
        if (p.IsBoolean()) return &p;
    }
    return nullptr;
}

Value ValueOf(Interp&, Value self, std::span<const Value>) {
    const Value* b = ThisBoolean(self);
    // Any other receiver gives undefined instead of being converted.
    return b ? *b : Value();
}

Value ToStringMethod(Interp& in, Value self, std::span<const Value>) {
    const Value* b = ThisBoolean(self);
    if (!b) return Value();
    return Value(b->b ? in.N().true_ : in.N().false_);
}

}  // namespace

void InstallBoolean(Interp& in) {
    Object* proto = in.NewObject(in.protos.object);
    in.protos.boolean = proto;
    FunctionObject* ctor = in.NewNative(Construct);
    // Construct stores a value only in a box with a hole, which this allocator supplies.
    ctor->allocate = AllocateBoolean;
    in.DefineOwn(ctor, in.N().prototype, Value(proto), kMethod);
    in.DefineOwn(proto, in.N().constructor, Value(static_cast<Object*>(ctor)), property::kDontEnum);
    in.DefineOwn(proto, in.N().valueOf, Value(in.NewNative(ValueOf)), kMethod);
    in.DefineOwn(proto, in.N().toString, Value(in.NewNative(ToStringMethod)), kMethod);
    // ASnative's numbers: valueOf, toString, the constructor.
    RegisterNative(in, 107, 0, ValueOf);
    RegisterNative(in, 107, 1, ToStringMethod);
    RegisterNative(in, 107, 2, Construct);
    in.DefineOwn(in.Global(), in.Intern("Boolean"), Value(static_cast<Object*>(ctor)), property::kDontEnum);
}

}  // namespace swfplayer::avm1
