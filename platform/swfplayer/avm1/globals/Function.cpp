// Flash Player 8's Function: the constructor and Function.prototype's call and apply.
#include <algorithm>
#include <vector>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Arguments.h"
#include "platform/swfplayer/avm1/globals/Install.h"
#include "platform/swfplayer/avm1/globals/Natives.h"

namespace swfplayer::avm1 {

namespace {

bool IsFunction(const Value& v) {
    return v.IsObject() && v.o->Is(ObjectKind::Function);
}

// Function(x) hands back an object it is given; otherwise an object of Function.prototype
// (not a function: there is no compiler to make one from text).
Value Construct(Interp& in, Value self, std::span<const Value> args) {
    if (Arg(args, 0).IsObject()) return args[0];
    if (ConstructedBy(in, self, Construct)) return Value();
    return Value(in.NewObject(in.protos.function));
}

// this for call and apply: undefined for null and undefined.
Value ThisArg(std::span<const Value> args) {
    const Value v = Arg(args, 0);
    return v.IsNullish() ? Value() : v;
}

Value CallMethod(Interp& in, Value self, std::span<const Value> args) {
    if (!IsFunction(self)) return Value();
    return in.Call(self, ThisArg(args), args.empty() ? args : args.subspan(1));
}

// apply(this, arguments): the elements of an array or of any object with a length.
Value Apply(Interp& in, Value self, std::span<const Value> args) {
    if (!IsFunction(self)) return Value();
    std::vector<Value> list;
    const Value array = Arg(args, 1);
    if (array.IsObject()) {
        // Reading elements may run getters: hold off collections while the list fills.
        NativeScope scope(in);
        const double length = in.ToNumber(in.GetMember(array, in.N().length));
        const std::size_t count =
            length > 0 ? static_cast<std::size_t>(std::min(length, double(in.GetLimits().stack))) : 0;
        in.Work(count);
        list.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            list.push_back(in.GetMember(array, in.Str().Index(static_cast<std::uint32_t>(i))));
    }
    return in.Call(self, ThisArg(args), list);
}

}  // namespace

void InstallFunction(Interp& in) {
    Object* proto = in.protos.function;
    FunctionObject* ctor = in.NewNative(Construct);
    in.SetFunctionConstructor(ctor);
    // The functions made before this one name it too.
    auto name = [&](Object* f) {
        in.DefineOwn(f, in.N().constructor, Value(static_cast<Object*>(ctor)), Interp::kHiddenPermanent);
    };
    name(ctor);
    Value object;
    in.FindMember(in.Global(), in.Intern("Object"), object);
    for (Object* holder : {object.o, in.protos.object})
        for (Property& p : holder->Own().Entries())
            if (p.name && p.Get().IsObject() && p.Get().o->Is(ObjectKind::Function) &&
                p.name != in.N().constructor)
                name(p.Get().o);
    name(object.o);
    in.DefineOwn(ctor, in.N().prototype, Value(proto), kBuiltinMethod);
    in.DefineOwn(proto, in.N().constructor, Value(static_cast<Object*>(ctor)), property::kDontEnum);
    // They only pass values on: a collection may run while the function they call runs.
    // SWF 5 movies do not see them.
    constexpr std::uint16_t kFrom6 = kBuiltinMethod | property::kVersion6;
    DefineMethod(in, proto, "call", CallMethod, kFrom6)->passesThrough = true;
    DefineMethod(in, proto, "apply", Apply, kFrom6)->passesThrough = true;
    in.DefineOwn(in.Global(), in.Intern("Function"), Value(static_cast<Object*>(ctor)),
                 property::kDontEnum | property::kVersion6);
}

}  // namespace swfplayer::avm1
