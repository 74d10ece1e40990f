// A text field's bound variable: the field's text stored into it, and its value shown in
// the field.
#include "platform/Utf8.h"
#include "platform/swfplayer/script/ClipObject.h"
#include "platform/swfplayer/script/RuntimeHost.h"
#include "platform/swfplayer/script/TextFields.h"

namespace swfplayer::script {

using avm1::Interp;

void StoreVariable(Interp& in, EditTextObject& field) {
    if (field.variable.empty() || !field.parent) return;
    RuntimeHost& host = HostOf(in);
    std::string path = field.variable, name = path;
    DisplayObject* timeline = field.parent;
    const std::size_t split = path.find_last_of(":.");
    if (split != std::string::npos) {
        name = path.substr(split + 1);
        timeline = host.ResolveFrom(field.parent, path.substr(0, split));
    }
    if (!timeline || name.empty()) return;
    const std::wstring value = field.html ? field.HtmlText(avm1::kMaxStringLength + 1) : field.Text();
    field.VariableShown(value);
    in.SetMember(host.ObjectOf(*timeline), in.Str().Intern(in.Str().MakeUtf8(name)), TextValue(in, value));
}

void BindVariable(Interp& in, EditTextObject& field) {
    if (field.variable.empty() || !field.parent) return;
    avm1::Object* timeline = HostOf(in).ObjectOf(*field.parent);
    avm1::String* path = in.Str().MakeUtf8(field.variable);
    if (in.HasVariable(timeline, path)) field.ShowVariable(WideText(in, in.GetVariable(timeline, path)));
}

}  // namespace swfplayer::script
