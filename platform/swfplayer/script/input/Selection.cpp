// Selection: the keyboard focus (getFocus as a target path, setFocus by path or object) and
// the focused field's selection and caret, with listeners told of focus changes.
#include <cmath>

#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/input/TextInput.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// Null both when nothing has the focus and when a button or clip has it, so in either case the
// index getters below answer -1 and setSelection does nothing.
EditTextObject* FocusedField(Interp& in) {
    DisplayObject* d = Focused(in);
    return d && d->type == ObjectType::EditText ? static_cast<EditTextObject*>(d) : nullptr;
}

Value GetFocus(Interp& in, Value, Args) {
    DisplayObject* d = Focused(in);
    if (!d) return Value::Null();
    return Value(in.Str().MakeUtf8(HostOf(in).DotPath(*d)));
}

Value SetFocus(Interp& in, Value, Args args) {
    const Value target = Arg(args, 0);
    RuntimeHost& host = HostOf(in);
    // Null or undefined takes the focus away and answers true. The qualified name is needed, since
    // the function of the same name in this unnamed namespace hides the one that does the work.
    if (target.IsNullish()) return script::SetFocus(in, nullptr);
    DisplayObject* d = nullptr;
    if (target.IsObject()) {
        d = host.DisplayOf(target.o);
    } else {
        // A path is resolved from the root of level 0, not from the clip whose script is calling.
        const std::string path = in.ToString(target)->ToUtf8();
        if (Runtime* level0 = host.LevelRuntime(0)) d = host.ResolveFrom(&level0->Root(), path);
    }
    // An object that is not on the display, or a path that leads nowhere, answers false and leaves
    // the focus where it was.
    return d != nullptr && script::SetFocus(in, d);
}

Value GetBeginIndex(Interp& in, Value, Args) {
    EditTextObject* f = FocusedField(in);
    return f ? f->selection.Begin() : -1;
}

Value GetEndIndex(Interp& in, Value, Args) {
    EditTextObject* f = FocusedField(in);
    return f ? f->selection.End() : -1;
}

Value GetCaretIndex(Interp& in, Value, Args) {
    EditTextObject* f = FocusedField(in);
    return f ? f->selection.caret : -1;
}

int Index(Interp& in, const Value& v, int length) {
    const double n = in.ToNumber(v);
    if (std::isnan(n)) return 0;
    return static_cast<int>(std::clamp(n, 0.0, static_cast<double>(length)));
}

Value SetSelection(Interp& in, Value, Args args) {
    EditTextObject* f = FocusedField(in);
    if (!f || args.empty()) return {};
    const int length = static_cast<int>(f->Text().size());
    f->selection.anchor = Index(in, args[0], length);
    // With one argument the caret lands on the anchor, which leaves an empty selection there.
    f->selection.caret = args.size() > 1 ? Index(in, args[1], length) : f->selection.anchor;
    return {};
}

}  // namespace

void InstallSelection(Interp& in) {
    avm1::Object* selection = Singleton(in, "Selection");
    Method(in, selection, "getFocus", GetFocus);
    Method(in, selection, "setFocus", SetFocus);
    Method(in, selection, "getBeginIndex", GetBeginIndex);
    Method(in, selection, "getEndIndex", GetEndIndex);
    Method(in, selection, "getCaretIndex", GetCaretIndex);
    Method(in, selection, "setSelection", SetSelection);
    InstallListeners(in, selection);
}

}  // namespace swfplayer::script
