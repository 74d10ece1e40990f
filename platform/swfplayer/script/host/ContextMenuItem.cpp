// ContextMenuItem: one of a movie's own context menu items: its caption, onSelect, whether
// a separator comes before it, whether it can be chosen and whether it shows.
#include "platform/swfplayer/script/host/Classes.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

void Set(Interp& in, const Value& object, const char* name, const Value& value) {
    in.SetMember(object, in.Intern(name), value);
}

// A flag given as an argument, its default when left out.
bool Flag(Interp& in, Args args, std::size_t i, bool otherwise) {
    return i < args.size() && !args[i].IsUndefined() ? in.ToBoolean(args[i]) : otherwise;
}

Value Construct(Interp& in, Value self, Args args) {
    if (!self.IsObject()) return {};
    const Value caption = Arg(args, 0);
    Set(in, self, "caption", caption.IsUndefined() ? caption : Value(in.ToString(caption)));
    if (!Arg(args, 1).IsUndefined()) Set(in, self, "onSelect", args[1]);
    Set(in, self, "separatorBefore", Flag(in, args, 2, false));
    Set(in, self, "enabled", Flag(in, args, 3, true));
    Set(in, self, "visible", Flag(in, args, 4, true));
    return {};
}

Value Copy(Interp& in, Value self, Args) {
    if (!self.IsObject()) return {};
    std::vector<Value> fields;
    for (const char* name : {"caption", "onSelect", "separatorBefore", "enabled", "visible"})
        fields.push_back(in.GetMember(self, in.Intern(name)));
    return in.Construct(in.GetMember(Value(in.Global()), in.Intern("ContextMenuItem")), fields);
}

}  // namespace

void InstallContextMenuItem(Interp& in) {
    avm1::Object* proto = Class(in, "ContextMenuItem", Construct);
    // Written in ActionScript, and seen from version 7.
    ScriptMethod(in, proto, "copy", Copy,
                 avm1::property::kDontEnum | avm1::property::kDontDelete | avm1::property::kVersion7);
}

}  // namespace swfplayer::script
