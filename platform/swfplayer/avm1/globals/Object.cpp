// Flash Player 8's Object: the constructor, the methods of Object.prototype and
// Object.registerClass.
#include <algorithm>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Arguments.h"
#include "platform/swfplayer/avm1/globals/Install.h"
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/avm1/globals/RegisteredClasses.h"
#include "platform/swfplayer/avm1/globals/State.h"

namespace swfplayer::avm1 {

namespace {

// ASnative's category of Object's natives.
constexpr int kCategory = 101;
// Prototype chains scripts made circular: isPrototypeOf walks this many links at most.
constexpr int kMaxChain = 256;

bool IsFunction(const Value& v) {
    return v.IsObject() && v.o->Is(ObjectKind::Function);
}

bool SameName(Interp& in, const String* a, const String* b) {
    return a == b || (!in.CaseSensitive() && a->Folded() == b->Folded());
}

String* NameArg(Interp& in, std::span<const Value> args, std::size_t i) {
    return in.Str().Intern(in.ToString(Arg(args, i)));
}

Value Construct(Interp& in, Value self, std::span<const Value> args) {
    const Value v = Arg(args, 0);
    if (v.IsObject()) return v;
    if (!v.IsNullish()) return Value(in.ToObject(v));
    if (ConstructedBy(in, self, Construct)) return Value();  // `new` hands out the object it made
    // Called as a function on nothing, it makes an object without a prototype.
    return Value(in.GetHeap().Make<Object>(nullptr));
}

// addProperty(name, getter, setter): a property read through getter and written through
// setter (null: read-only).
Value AddProperty(Interp& in, Value self, std::span<const Value> args) {
    if (!self.IsObject() || args.size() < 2) return Value(false);
    String* name = NameArg(in, args, 0);
    const Value getter = args[1], setter = Arg(args, 2);
    if (name->Empty() || !IsFunction(getter) || !(IsFunction(setter) || setter.IsNull())) return Value(false);
    auto* pair = in.GetHeap().Make<Accessor>(getter.o, setter.IsObject() ? setter.o : nullptr);
    std::uint16_t flags = 0;
    if (Property* p = in.FindOwn(self.o, name)) {
        flags = p->Flags() & (property::kDontEnum | property::kDontDelete);
        pair->before = p->IsAccessor() ? p->Pair()->before : p->Get();
    }
    in.DefineOwn(self.o, name, Slot(pair), flags);
    return Value(true);
}

// watch(name, callback, data): callback(name, old, new, data) decides what a set stores.
Value Watch(Interp& in, Value self, std::span<const Value> args) {
    if (!self.IsObject() || args.size() < 2 || !IsFunction(args[1])) return Value(false);
    String* name = NameArg(in, args, 0);
    auto& watches = self.o->MakeWatches();
    in.Work(watches.size() / Interp::kWatchesPerUnit);
    const Object::Watch watch{name, args[1].o, Arg(args, 2)};
    for (Object::Watch& w : watches)
        if (SameName(in, w.name, name)) {
            w = watch;
            return Value(true);
        }
    watches.push_back(watch);
    in.Charge(sizeof(Object::Watch));
    return Value(true);
}

Value Unwatch(Interp& in, Value self, std::span<const Value> args) {
    if (!self.IsObject() || args.empty()) return Value(false);
    auto* watches = self.o->Watches();
    if (!watches) return Value(false);
    String* name = NameArg(in, args, 0);
    // The watch of a property read through addProperty's pair stays.
    if (const Property* p = in.FindOwn(self.o, name); p && p->IsAccessor()) return Value(false);
    in.Work(watches->size() / Interp::kWatchesPerUnit);
    const auto it = std::find_if(watches->begin(), watches->end(),
                                 [&](const Object::Watch& w) { return SameName(in, w.name, name); });
    if (it == watches->end()) return Value(false);
    watches->erase(it);
    return Value(true);
}

Value HasOwnProperty(Interp& in, Value self, std::span<const Value> args) {
    if (!self.IsObject() || args.empty()) return Value(false);
    return Value(in.HasOwnProperty(self.o, NameArg(in, args, 0)));
}

Value IsPropertyEnumerable(Interp& in, Value self, std::span<const Value> args) {
    if (!self.IsObject() || args.empty()) return Value(false);
    String* name = NameArg(in, args, 0);
    if (SameName(in, name, in.N().proto)) {
        const std::uint16_t flags = self.o->ProtoFlags();
        return Value(self.o->HasProtoProperty() && property::Visible(flags, in.Version()) &&
                     !(flags & property::kDontEnum));
    }
    if (Property* p = in.FindOwn(self.o, name)) return Value(!(p->Flags() & property::kDontEnum));
    return Value(self.o->HasHooks() && self.o->HasOwn(in, name));
}

Value IsPrototypeOf(Interp& in, Value self, std::span<const Value> args) {
    // A primitive is asked as the object it becomes.
    Object* object = in.ToObject(Arg(args, 0));
    if (!self.IsObject() || !object) return Value(false);
    int links = 0;
    for (Object* o = in.ListingLink(object); o && links < kMaxChain; o = in.ListingLink(o), ++links)
        if (o == self.o) return Value(true);
    return Value(false);
}

Value ToStringMethod(Interp& in, Value self, std::span<const Value>) {
    if (IsFunction(self)) return Value(in.Intern("[type Function]"));
    return Value(in.Intern("[object Object]"));
}

Value ToLocaleString(Interp& in, Value self, std::span<const Value>) {
    return in.CallMethod(self, in.N().toString, {});
}

Value ValueOf(Interp& in, Value self, std::span<const Value>) {
    if (self.IsObject() || self.IsNullish()) return self;
    return Value(in.ToObject(self));
}

// Registered classes looked through (their symbols compared) for a unit of work.
constexpr std::size_t kClassesPerUnit = 16;

// Object.registerClass(symbol, class): the class of the clips made from the symbol; null
// forgets it.
Value RegisterClass(Interp& in, Value, std::span<const Value> args) {
    if (args.size() < 2) return Value(false);
    const Value cls = args[1];
    if (!IsFunction(cls) && !cls.IsNull()) return Value(false);
    String* symbol = NameArg(in, args, 0);
    auto& classes = BuiltinState::Of(in).classes;
    in.Work(classes.size() / kClassesPerUnit);
    const auto it = std::find_if(classes.begin(), classes.end(),
                                 [&](const auto& entry) { return SameName(in, entry.first, symbol); });
    if (cls.IsNull()) {
        if (it != classes.end()) classes.erase(it);
    } else if (it != classes.end()) {
        it->second = cls.o;
    } else {
        classes.emplace_back(symbol, cls.o);
        in.Charge(sizeof(classes[0]));
    }
    return Value(true);
}

}  // namespace

Object* RegisteredClass(Interp& in, String* symbol) {
    if (!symbol) return nullptr;
    symbol = in.Str().Intern(symbol);
    // Asked as clips are made, where a script may not be stopped: spent.
    in.Spend(BuiltinState::Of(in).classes.size() / kClassesPerUnit);
    for (const auto& [name, cls] : BuiltinState::Of(in).classes)
        if (SameName(in, name, symbol)) return cls;
    return nullptr;
}

void InstallObject(Interp& in) {
    Object* proto = in.protos.object;
    FunctionObject* ctor = in.NewNative(Construct);
    RegisterNative(in, kCategory, 9, Construct);
    in.DefineOwn(ctor, in.N().prototype, Value(proto), kBuiltinMethod);
    in.DefineOwn(proto, in.N().constructor, Value(static_cast<Object*>(ctor)), property::kDontEnum);
    constexpr std::uint16_t kFrom6 = kBuiltinMethod | property::kVersion6;
    DefineMethod(in, proto, "watch", Watch, kFrom6, kCategory, 0);
    DefineMethod(in, proto, "unwatch", Unwatch, kFrom6, kCategory, 1);
    DefineMethod(in, proto, "addProperty", AddProperty, kFrom6, kCategory, 2);
    DefineMethod(in, proto, "valueOf", ValueOf, kBuiltinMethod, kCategory, 3);
    DefineMethod(in, proto, "toString", ToStringMethod, kBuiltinMethod, kCategory, 4);
    DefineMethod(in, proto, "hasOwnProperty", HasOwnProperty, kFrom6, kCategory, 5);
    DefineMethod(in, proto, "isPrototypeOf", IsPrototypeOf, kFrom6, kCategory, 6);
    DefineMethod(in, proto, "isPropertyEnumerable", IsPropertyEnumerable, kFrom6, kCategory, 7);
    DefineMethod(in, proto, "toLocaleString", ToLocaleString);
    DefineMethod(in, ctor, "registerClass", RegisterClass, kBuiltinMethod, kCategory, 8);
    in.DefineOwn(in.Global(), in.Intern("Object"), Value(static_cast<Object*>(ctor)), property::kDontEnum);
}

}  // namespace swfplayer::avm1
