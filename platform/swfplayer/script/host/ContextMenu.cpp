// ContextMenu: the menu a movie sets on its clips, buttons and fields (their `menu`), or
// on the whole movie: which built-in items show (builtInItems), the movie's own items
// (customItems, ContextMenuItem objects) and onSelect, called as the menu opens. This
// player's view shows no context menu, so the objects only hold what the movie sets.
#include "platform/swfplayer/script/host/Classes.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

constexpr const char* kBuiltInItems[] = {"save", "zoom",   "quality",      "play",
                                         "loop", "rewind", "forward_back", "print"};

void Set(Interp& in, const Value& object, const char* name, const Value& value) {
    in.SetMember(object, in.Intern(name), value);
}

Value Get(Interp& in, const Value& object, const char* name) {
    return in.GetMember(object, in.Intern(name));
}

Value Construct(Interp& in, Value self, Args args) {
    if (!self.IsObject()) return {};
    Set(in, self, "onSelect", Arg(args, 0));
    avm1::Object* items = in.NewObject(in.protos.object);
    for (const char* name : kBuiltInItems) Set(in, Value(items), name, true);
    Set(in, self, "builtInItems", Value(items));
    Set(in, self, "customItems", Value(static_cast<avm1::Object*>(in.NewArray())));
    return {};
}

Value HideBuiltInItems(Interp& in, Value self, Args) {
    const Value items = Get(in, self, "builtInItems");
    if (!items.IsObject()) return {};
    for (const char* name : kBuiltInItems) Set(in, items, name, false);
    return {};
}

// A new menu with the same handler, the same object of built-in choices (changed in one, they
// change in both) and a new list of the same custom items.
Value Copy(Interp& in, Value self, Args) {
    if (!self.IsObject()) return {};
    const Value onSelect[] = {Get(in, self, "onSelect")};
    const Value copy = in.Construct(in.GetMember(Value(in.Global()), in.Intern("ContextMenu")), onSelect);
    if (!copy.IsObject()) return {};
    Set(in, copy, "builtInItems", Get(in, self, "builtInItems"));
    const Value custom = Get(in, self, "customItems");
    avm1::ArrayObject* list = in.NewArray();
    if (custom.IsObject() && custom.o->Is(avm1::ObjectKind::Array)) {
        auto* items = static_cast<avm1::ArrayObject*>(custom.o);
        const std::uint32_t count = items->Count();
        in.Work(count / 16);
        for (std::uint32_t i = 0; i < count; ++i) list->Push(in, items->Get(in, i));
    }
    Set(in, copy, "customItems", Value(static_cast<avm1::Object*>(list)));
    return copy;
}

}  // namespace

void InstallContextMenu(Interp& in) {
    avm1::Object* proto = Class(in, "ContextMenu", Construct);
    // Written in ActionScript, and seen from version 7.
    constexpr std::uint16_t kFlags =
        avm1::property::kDontEnum | avm1::property::kDontDelete | avm1::property::kVersion7;
    ScriptMethod(in, proto, "hideBuiltInItems", HideBuiltInItems, kFlags);
    ScriptMethod(in, proto, "copy", Copy, kFlags);
}

}  // namespace swfplayer::script
