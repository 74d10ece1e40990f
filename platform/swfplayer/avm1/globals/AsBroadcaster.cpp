// Flash Player 8's AsBroadcaster: initialize gives an object a _listeners array and the
// methods that add, remove and call its listeners.
#include <algorithm>
#include <vector>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Arguments.h"
#include "platform/swfplayer/avm1/globals/Install.h"
#include "platform/swfplayer/avm1/globals/Natives.h"

namespace swfplayer::avm1 {

namespace {

// ASnative's category and index of broadcastMessage.
constexpr int kCategory = 101;
constexpr int kBroadcastIndex = 12;

// The listeners past which a list is not searched (a length a script set to billions).
constexpr double kMaxListeners = 1u << 20;

String* Listeners(Interp& in) {
    return in.Intern("_listeners");
}

std::uint32_t LengthOf(Interp& in, const Value& list) {
    const double length = in.ToNumber(in.GetMember(list, in.N().length));
    return length > 0 ? static_cast<std::uint32_t>(std::min(length, kMaxListeners)) : 0;
}

// The index of listener in list, or -1.
double IndexOf(Interp& in, const Value& list, const Value& listener) {
    const std::uint32_t count = LengthOf(in, list);
    in.Work(count / 16);
    for (std::uint32_t i = 0; i < count; ++i)
        if (in.StrictEquals(in.GetMember(list, in.Str().Index(i)), listener)) return i;
    return -1;
}

// addListener(listener): appended once (a listener already there stays where it is).
Value AddListener(Interp& in, Value self, std::span<const Value> args) {
    const Value list = in.GetMember(self, Listeners(in));
    if (list.IsObject() && IndexOf(in, list, Arg(args, 0)) < 0) {
        const Value listener[] = {Arg(args, 0)};
        in.CallMethod(list, in.Intern("push"), listener);
    }
    return Value(true);
}

Value RemoveListener(Interp& in, Value self, std::span<const Value> args) {
    const Value list = in.GetMember(self, Listeners(in));
    if (!list.IsObject()) return Value(false);
    const double i = IndexOf(in, list, Arg(args, 0));
    if (i < 0) return Value(false);
    const Value splice[] = {Value(i), Value(1)};
    in.CallMethod(list, in.Intern("splice"), splice);
    return Value(true);
}

// broadcastMessage(name, args...): calls name on each listener there when it starts.
Value BroadcastMessage(Interp& in, Value self, std::span<const Value> args) {
    if (args.empty()) return Value();
    String* name = in.Str().Intern(in.ToString(args[0]));
    const Value list = in.GetMember(self, Listeners(in));
    if (list.IsObject()) {
        std::vector<Value> listeners;
        const std::uint32_t count = LengthOf(in, list);
        in.Work(count / 16);
        listeners.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) listeners.push_back(in.GetMember(list, in.Str().Index(i)));
        for (const Value& listener : listeners) in.CallMethod(listener, name, args.subspan(1));
    }
    return Value(true);
}

// The members initialize gives: a broadcastMessage from ASnative, the list methods as
// AsBroadcaster holds them now (read by get, or straight from its own members for the
// player's objects, which every version has), and an empty list.
void Broadcast(Interp& in, Object* target, const Value& ab, bool asScript) {
    constexpr std::uint16_t kFlags = kBuiltinMethod | property::kVersion6;
    auto member = [&](String* key) {
        if (asScript) return ab.IsObject() ? in.GetMember(ab, key) : Value();
        const Property* p = ab.IsObject() ? ab.o->Own().Find(key, true) : nullptr;
        return p ? p->Get() : Value();
    };
    Value broadcast;
    if (asScript) {
        const Value nativeArgs[] = {Value(double(kCategory)), Value(double(kBroadcastIndex))};
        broadcast = in.Call(in.GetMember(Value(in.Global()), in.Intern("ASnative")), Value(), nativeArgs);
    } else if (FunctionObject* f = MakeRegisteredNative(in, kCategory, kBroadcastIndex)) {
        broadcast = Value(static_cast<Object*>(f));
    }
    in.SetMember(Value(target), in.Intern("broadcastMessage"), broadcast);
    for (const char* name : {"addListener", "removeListener"}) {
        String* key = in.Intern(name);
        in.SetMember(Value(target), key, member(key));
    }
    in.SetMember(Value(target), Listeners(in), Value(static_cast<Object*>(NewNativeArray(in))));
    for (const char* name : {"broadcastMessage", "addListener", "removeListener", "_listeners"})
        if (Property* p = target->Own().Find(in.Intern(name), true)) p->SetFlags(kFlags);
}

// initialize(object), with _global.ASnative and the members as the script sees them.
Value Initialize(Interp& in, Value self, std::span<const Value> args) {
    const Value target = Arg(args, 0);
    if (!target.IsObject()) return Value();
    const Value ab = self.IsObject() ? self : in.GetMember(Value(in.Global()), in.Intern("AsBroadcaster"));
    Broadcast(in, target.o, ab, true);
    return Value();
}

Value Nothing(Interp&, Value, std::span<const Value>) {
    return Value();
}

}  // namespace

void InitializeBroadcaster(Interp& in, Object* target) {
    const Property* ab = in.Global() ? in.Global()->Own().Find(in.Intern("AsBroadcaster"), true) : nullptr;
    Broadcast(in, target, ab ? ab->Get() : Value(), false);
}

// A function, as in Flash (calling it does nothing), whose members do the work.
void InstallAsBroadcaster(Interp& in) {
    FunctionObject* ab = in.NewNative(Nothing);
    constexpr std::uint16_t kFlags = kBuiltinMethod | property::kVersion6;
    // Flash Player defines all but broadcastMessage in ActionScript.
    WithPrototype(in, ab);
    WithPrototype(in, DefineMethod(in, ab, "initialize", Initialize, kFlags));
    WithPrototype(in, DefineMethod(in, ab, "addListener", AddListener, kFlags));
    WithPrototype(in, DefineMethod(in, ab, "removeListener", RemoveListener, kFlags));
    DefineMethod(in, ab, "broadcastMessage", BroadcastMessage, kFlags, kCategory, kBroadcastIndex);
    if (Property* p = ab->Own().Find(in.N().prototype, true)) p->SetFlags(kFlags);
    in.DefineOwn(in.Global(), in.Intern("AsBroadcaster"), Value(static_cast<Object*>(ab)),
                 property::kDontEnum);
}

}  // namespace swfplayer::avm1
