// Flash Player 8's Error: message and name on its prototype, toString giving the message.
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Arguments.h"
#include "platform/swfplayer/avm1/globals/Install.h"
#include "platform/swfplayer/avm1/globals/Natives.h"

namespace swfplayer::avm1 {

namespace {

Object* AllocateError(Interp& in, Object* proto) {
    return in.GetHeap().Make<Object>(proto, ObjectKind::Error);
}

// Sets this.message when a message is given (also when called on another object, as
// super(message) in a subclass does).
Value Construct(Interp& in, Value self, std::span<const Value> args) {
    if (self.IsObject() && !Arg(args, 0).IsUndefined()) in.SetMember(self, in.N().message, args[0]);
    return Value();
}

// The message as it is, not made a string.
Value ToStringMethod(Interp& in, Value self, std::span<const Value>) {
    return in.GetMember(self, in.N().message);
}

}  // namespace

void InstallError(Interp& in) {
    Object* proto = in.NewObject(in.protos.object);
    FunctionObject* ctor = in.NewNative(Construct);
    ctor->allocate = AllocateError;
    in.DefineOwn(ctor, in.N().prototype, Value(proto), kBuiltinMethod);
    in.DefineOwn(proto, in.N().constructor, Value(static_cast<Object*>(ctor)), kBuiltinMethod);
    // Enumerable, as Flash Player leaves them; its toString is defined in ActionScript.
    in.DefineOwn(proto, in.N().message, Value(in.N().error));
    in.DefineOwn(proto, in.N().name, Value(in.N().error));
    WithPrototype(in, DefineMethod(in, proto, "toString", ToStringMethod, 0));
    in.DefineOwn(in.Global(), in.N().error, Value(static_cast<Object*>(ctor)), property::kDontEnum);
}

}  // namespace swfplayer::avm1
