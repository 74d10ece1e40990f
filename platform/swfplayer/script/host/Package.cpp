// The packages of Flash Player 8's classes (_global.flash.geom, flash.filters ...), seen by
// movies of version 8 only, and making objects of their classes from natives.
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

constexpr std::uint16_t kHidden = avm1::property::kDontEnum;
constexpr std::uint16_t kPermanent = avm1::property::kDontEnum | avm1::property::kDontDelete;
// Only the flash object carries the version flag: what lies inside is reached through it, so
// kHidden is enough there.
constexpr std::uint16_t kVersion8 = avm1::property::kDontEnum | avm1::property::kVersion8;

// Gives back the object already there, so two classes installed in one package share it; flags
// count only when it is made. A member that holds no object is defined anew.
avm1::Object* Member(avm1::Interp& in, avm1::Object* on, const char* name, std::uint16_t flags) {
    avm1::String* key = in.Intern(name);
    if (avm1::Property* p = on->Own().Find(key, true); p && p->Get().IsObject()) return p->Get().o;
    avm1::Object* made = in.NewObject(in.protos.object);
    in.DefineOwn(on, key, made, flags);
    return made;
}

}  // namespace

avm1::Object* Package(avm1::Interp& in, const char* name) {
    return Member(in, Member(in, in.Global(), "flash", kVersion8), name, kHidden);
}

// Links constructor and prototype to each other and returns the prototype, for the caller to add
// methods to. The host's table is keyed by the bare class name, without its package, so a name
// used again would replace the earlier entry. The host marks the table's constructors as roots, so
// they outlive their removal from the package by a script.
avm1::Object* PackageClass(avm1::Interp& in, avm1::Object* package, const char* name,
                           avm1::NativeFn constructor, avm1::Allocator allocate) {
    avm1::FunctionObject* c = in.NewNative(constructor);
    c->allocate = allocate;
    avm1::Object* proto = in.NewObject(in.protos.object);
    in.DefineOwn(c, in.N().prototype, proto, kPermanent);
    in.DefineOwn(proto, in.N().constructor, c, kPermanent);
    in.DefineOwn(package, in.Intern(name), c, kHidden);
    HostOf(in).classes[name] = c;
    return proto;
}

// Uses the constructor recorded at install, whatever a script has since put in the package; a name
// not recorded gives undefined.
avm1::Value NewInstance(avm1::Interp& in, const char* name, std::span<const avm1::Value> args) {
    const auto& classes = HostOf(in).classes;
    const auto it = classes.find(name);
    if (it == classes.end()) return {};
    return in.Construct(avm1::Value(it->second), args);
}

void ListedMethod(avm1::Interp& in, avm1::Object* object, const char* name, avm1::NativeFn fn) {
    in.DefineOwn(object, in.Intern(name), in.NewNative(fn));
}

void ScriptMethod(avm1::Interp& in, avm1::Object* object, const char* name, avm1::NativeFn fn,
                  std::uint16_t flags) {
    in.DefineOwn(object, in.Intern(name), avm1::WithPrototype(in, in.NewNative(fn)), flags);
}

// A null setter makes the property one that scripts can read but not set.
void NativeProperty(avm1::Interp& in, avm1::Object* object, const char* name, avm1::NativeFn get,
                    avm1::NativeFn set, std::uint16_t flags) {
    avm1::DefineAccessor(in, object, in.Intern(name), in.NewNative(get), set ? in.NewNative(set) : nullptr,
                         flags);
}

double NumberMember(avm1::Interp& in, const avm1::Value& object, const char* name) {
    return in.ToNumber(in.GetMember(object, in.Intern(name)));
}

}  // namespace swfplayer::script
