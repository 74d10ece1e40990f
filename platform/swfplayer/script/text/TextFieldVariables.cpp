// A text field's bound variable: the field's text stored into it, and its value shown in
// the field.
#include <algorithm>
#include <vector>

#include "platform/Utf8.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/clips/ClipObject.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/text/TextFields.h"

namespace swfplayer::script {

using avm1::Interp;

namespace {

// More fields bound to one clip's variables from elsewhere than a movie has.
constexpr std::size_t kMaxRemoteFields = 64;

// The timeline that holds the field's variable and the variable's own name in it; null
// when the path leads nowhere. A clip other than the field's own remembers the field, so
// that its variable set by a script shows in it (TextFields.h).
DisplayObject* VariableTimeline(Interp& in, EditTextObject& field, std::string& name,
                                std::string* prefix = nullptr) {
    RuntimeHost& host = HostOf(in);
    name = field.variable;
    DisplayObject* timeline = field.parent;
    const std::size_t split = name.find_last_of(":.");
    if (split != std::string::npos) {
        timeline = host.ResolveFrom(field.parent, name.substr(0, split));
        if (prefix) *prefix = name.substr(0, split);
        name.erase(0, split + 1);
    }
    if (timeline && timeline != field.parent && timeline->type == ObjectType::Sprite) {
        auto& remote = static_cast<Clip&>(*timeline).remoteFields;
        std::erase_if(remote, [](const ObjectHandle& h) { return !*h; });
        const ObjectHandle handle = field.runtime.HandleOf(field);
        if (std::find(remote.begin(), remote.end(), handle) == remote.end() &&
            remote.size() < kMaxRemoteFields)
            remote.push_back(handle);
        static_cast<Clip&>(*timeline).boundFields = true;
    }
    return timeline;
}

// A value of chars characters shown in the field: compared with the one it shows, read as
// its text or HTML, the old runs let go.
std::uint64_t ShowUnits(const EditTextObject& field, std::size_t chars) {
    return CharUnits(chars) + (field.html ? HtmlReadUnits(chars) : ConvertUnits(chars)) + RunUnits(field);
}

}  // namespace

void StoreVariable(Interp& in, EditTextObject& field) {
    if (field.variable.empty() || !field.parent) return;
    std::string name, prefix;
    DisplayObject* timeline = VariableTimeline(in, field, name, &prefix);
    avm1::Object* holder = timeline ? HostOf(in).ObjectOf(*timeline) : nullptr;
    if (!holder && !prefix.empty()) {
        // The path may name an object a variable holds ("o.test"), through a getter that may
        // take the field away.
        const ObjectHandle alive = field.runtime.HandleOf(field);
        const avm1::Value v = in.GetVariable(HostOf(in).ObjectOf(*field.parent), in.Str().MakeUtf8(prefix));
        if (!*alive) return;
        if (v.IsObject()) holder = v.o;
    }
    if (!holder || name.empty()) return;
    in.Work((field.html ? HtmlWriteUnits(field) : 0) + ConvertUnits(field.Text().size()));
    const std::wstring value = field.html ? field.HtmlText(avm1::kMaxStringLength + 1) : field.Text();
    field.VariableShown(value);
    in.SetMember(holder, in.Str().Intern(in.Str().MakeUtf8(name)), TextValue(in, value));
}

void BindVariable(Interp& in, EditTextObject& field) {
    if (field.variable.empty() || !field.parent) return;
    // Only a path leads to another clip, which then remembers the field.
    if (field.variable.find_first_of(":.") != std::string::npos) {
        std::string name;
        VariableTimeline(in, field, name);
    }
    ShowBoundValue(in, field);
}

bool ShowBoundValue(Interp& in, EditTextObject& field) {
    if (field.variable.empty() || !field.parent) return false;
    // The name is copied and looked up: its length counts.
    in.Work(field.variable.size() / 16 + 1);
    // The variable and any path in its name start from the field's timeline.
    avm1::Object* timeline = HostOf(in).ObjectOf(*field.parent);
    avm1::String* path = in.Str().MakeUtf8(field.variable);
    if (!in.HasVariable(timeline, path)) return false;
    // A getter or the value's toString may take the field away.
    const ObjectHandle alive = field.runtime.HandleOf(field);
    const std::wstring text = WideText(in, in.GetVariable(timeline, path));
    if (*alive) {
        in.Work(ShowUnits(field, text.size()));
        field.ShowVariable(text);
    }
    return true;
}

void ShowSetVariable(Interp& in, Clip& clip, const std::string& name, const avm1::Value& value) {
    // Compared from the end: a variable's name may be megabytes long.
    auto shows = [&](const EditTextObject& field) {
        const std::string_view v = field.variable;
        if (v.size() <= name.size()) return false;
        const char before = v[v.size() - name.size() - 1];
        return (before == '.' || before == ':') && NameIs(in, v.substr(v.size() - name.size()), name);
    };
    // The value's toString may remove fields and clips: the fields are found first, the value
    // converted once, then shown in those still there and still bound to it.
    std::vector<ObjectHandle> bound;
    for (auto& [depth, child] : clip.children)
        if (child->type == ObjectType::EditText &&
            NameIs(in, static_cast<EditTextObject&>(*child).variable, name))
            bound.push_back(child->runtime.HandleOf(*child));
    if (!bound.empty()) {
        const ObjectHandle alive = clip.runtime.HandleOf(clip);
        const std::wstring text = WideText(in, value);
        for (const ObjectHandle& h : bound) {
            if (!*h || (*h)->type != ObjectType::EditText) continue;
            auto& field = static_cast<EditTextObject&>(**h);
            if (!NameIs(in, field.variable, name)) continue;
            in.Work(ShowUnits(field, text.size()));
            field.ShowVariable(text);
        }
        if (!*alive) return;
    }
    // Fields elsewhere show it when next read or drawn: a loop of sets costs a flag each.
    in.Work(clip.remoteFields.size());
    for (const ObjectHandle& h : clip.remoteFields)
        if (*h && (*h)->type == ObjectType::EditText && shows(static_cast<EditTextObject&>(**h)))
            static_cast<EditTextObject&>(**h).variableStale = true;
}

}  // namespace swfplayer::script
