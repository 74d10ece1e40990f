/*
 * Keeps the focus as one handle on the runtime host and moves it between text fields, buttons and
 * clips. Script calls, Tab and mouse presses all reach MoveFocus, which tells the handlers and
 * selects the whole text of a field that gains the focus. Presses and drags then change that
 * field's selection, while keys edit a copy of its text that TakeEdit puts back before the bound
 * variable and onChanged follow. Handlers can remove objects while they run, so handles are taken
 * before script calls and tested after them.
 */
#include "platform/swfplayer/script/input/TextInput.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/Utf8.h"
#include "platform/swfplayer/display/Focus.h"
#include "platform/swfplayer/display/TextEditing.h"
#include "platform/swfplayer/display/TextPoints.h"
#include "platform/swfplayer/render/Renderer.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/text/TextFields.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;

// More objects than any movie's tab order holds; the walk stays bounded.
constexpr std::size_t kMaxCandidates = 10000;

// A member as a script sees it; undefined when reading it fails.
Value Member(Interp& in, DisplayObject& object, const char* name) {
    avm1::NativeScope hold(in);
    // Callers read undefined as not set, so a getter that throws leaves the object with the
    // default behaviour for its type.
    try {
        return in.GetMember(Value(HostOf(in).ObjectOf(object)), in.Intern(name));
    } catch (const avm1::ScriptAbort&) {
    } catch (const avm1::ScriptThrow&) {
    }
    return {};
}

bool HasFunction(Interp& in, DisplayObject& object, const char* name) {
    const Value v = Member(in, object, name);
    return v.IsObject() && v.o->Is(avm1::ObjectKind::Function);
}

// One of these members holding a function is enough. A handler name set to something else does not
// count.
bool ActsAsButton(Interp& in, Clip& clip) {
    for (const char* name :
         {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut", "onDragOver", "onDragOut"})
        if (HasFunction(in, clip, name)) return true;
    return false;
}

// No object becomes null, not undefined, in the arguments handlers and listeners receive.
Value ValueOf(Interp& in, DisplayObject* d) {
    return d ? Value(HostOf(in).ObjectOf(*d)) : Value::Null();
}

void Call(Interp& in, DisplayObject& d, const char* name, std::span<const Value> args) {
    in.CallFromHost(HostOf(in).ObjectOf(d), in.Intern(name), args);
}

// The typed text into the field's variable; a script failing in a setter ends only that.
void StoreTyped(Interp& in, EditTextObject& field) {
    avm1::NativeScope hold(in);
    try {
        StoreVariable(in, field);
    } catch (const avm1::ScriptAbort&) {
    } catch (const avm1::ScriptThrow&) {
    }
}

// The field takes its edited text: only the characters that changed are replaced, so the
// others keep their formats.
void TakeEdit(EditTextObject& field, const std::wstring& edited) {
    const std::wstring& old = field.Text();
    // The common start is measured first, then the common end, which may not run back past it.
    // From "abcd" to "abXd", begin stops at 2 and the ends at 3, so one character is replaced.
    // From "aa" to "aaa", begin is 2 and a single "a" is inserted there.
    std::size_t begin = 0;
    while (begin < old.size() && begin < edited.size() && old[begin] == edited[begin]) ++begin;
    std::size_t oldEnd = old.size(), newEnd = edited.size();
    while (oldEnd > begin && newEnd > begin && old[oldEnd - 1] == edited[newEnd - 1]) --oldEnd, --newEnd;
    // The callers have already put the selection where the edit leaves it, so it is carried over
    // the replacement unchanged.
    const TextSelection kept = field.selection;
    field.ReplaceText(begin, oldEnd, edited.substr(begin, newEnd - begin));
    field.selection = kept;
}

EditLimits LimitsOf(const EditTextObject& field) {
    EditLimits limits;
    limits.multiline = field.multiline;
    limits.maxChars = field.maxChars;
    if (field.restrictRule) limits.rule = CharacterRule(*field.restrictRule);
    return limits;
}

// Walks the display tree depth first, a parent before its children. The two vectors grow together:
// entry i of each stands for the same object, and TabFocus relies on that to turn an index back
// into an object.
void Collect(Interp& in, DisplayList& list, const QTransform& parent, int nesting,
             std::vector<ObjectHandle>& objects, std::vector<TabCandidate>& candidates) {
    if (nesting > 64) return;
    for (auto& [depth, child] : list) {
        if (candidates.size() >= kMaxCandidates) return;
        DisplayObject& d = *child;
        // Skipping an object skips everything inside it too. In SWF an object with a clip depth is
        // a mask, which is not shown itself.
        if (!d.visible || d.clipDepth) continue;
        const QTransform world = d.matrix * parent;
        // In the order: what tabEnabled says, else input fields, buttons and clips acting
        // as buttons.
        const Value enabled = Member(in, d, "tabEnabled");
        bool offered = false;
        // For a text field tabEnabled can only take away: true does not bring in a field that is
        // not an input field. For a button or clip it decides both ways, so a clip with onPress
        // and tabEnabled false is left out, and its children are then searched instead.
        if (d.type == ObjectType::EditText)
            offered = IsInputField(in, static_cast<EditTextObject&>(d)) &&
                      (enabled.IsUndefined() || in.ToBoolean(enabled));
        else if (!enabled.IsUndefined())
            offered = in.ToBoolean(enabled) && (d.type == ObjectType::Button || d.type == ObjectType::Sprite);
        else
            offered = d.type == ObjectType::Button ||
                      (d.type == ObjectType::Sprite && ActsAsButton(in, static_cast<Clip&>(d)));
        if (offered) {
            TabCandidate c;
            const Value index = Member(in, d, "tabIndex");
            // A null or undefined tabIndex leaves the candidate's own default in place.
            if (!index.IsNullish()) c.tabIndex = in.ToNumber(index);
            Renderer r;
            // The corner is measured through all the parents' matrices, so candidates inside
            // different clips can be compared by position.
            c.topLeft = r.Bounds(d, world).topLeft();
            objects.push_back(d.runtime.HandleOf(d));
            candidates.push_back(c);
        }
        // A clip in the order keeps its children out of it; tabChildren false does too.
        if (d.type == ObjectType::Sprite && !offered) {
            const Value children = Member(in, d, "tabChildren");
            if (children.IsUndefined() || in.ToBoolean(children))
                Collect(in, static_cast<Clip&>(d).children, world, nesting + 1, objects, candidates);
        }
    }
}

// A move a handler told of the focus's loss makes tells the object again, as Flash does; a
// handler that moves the focus each time it hears of it would otherwise nest to the scripts'
// limit, so the moves below these tell no one.
constexpr int kMaxKillFocusNesting = 2;

}  // namespace

// There are two ways to have no focus: the handle was never set, or it is set and its object has
// since gone.
DisplayObject* Focused(Interp& in) {
    const ObjectHandle& focus = HostOf(in).focus;
    return focus ? *focus : nullptr;
}

bool IsInputField(Interp&, EditTextObject& field) {
    return field.editable;
}

bool CanTakeFocus(Interp& in, DisplayObject& d) {
    switch (d.type) {
        case ObjectType::EditText:  // any field, input or not, selectable or not
        case ObjectType::Button:
            return true;
        case ObjectType::Sprite: {
            const Value focusEnabled = Member(in, d, "focusEnabled");
            // A focusEnabled that is set decides either way, so false refuses even a clip with an
            // onPress handler.
            if (!focusEnabled.IsUndefined()) return in.ToBoolean(focusEnabled);
            return ActsAsButton(in, static_cast<Clip&>(d));
        }
        default:
            return false;
    }
}

bool SetFocus(Interp& in, DisplayObject* to) {
    // The refusal comes before anything has moved, so no handler hears of it and the old focus
    // stays.
    if (to && !CanTakeFocus(in, *to)) return false;
    // MoveFocus clears focusByKey, so the flag has to be set after it, and only if no handler has
    // sent the focus somewhere else in the meantime. The answer is true even then.
    MoveFocus(in, to);
    // A button or clip a script focused shows the rectangle as one Tab focused does.
    if (to && Focused(in) == to) HostOf(in).focusByKey = true;
    return true;
}

// The order is fixed: onKillFocus on the old object, the change of host.focus, the selecting of a
// field's text, onSetFocus on the new object, then Selection's listeners. Handlers may call back
// into this function. A move made inside onKillFocus finishes first, and this one then sets its
// own target over it.
void MoveFocus(Interp& in, DisplayObject* to) {
    RuntimeHost& host = HostOf(in);
    DisplayObject* from = Focused(in);
    // Cleared before the test for an unchanged focus, so a press on the field that already has it
    // also ends the keyboard's mark. Callers that want the flag set it afterwards.
    host.focusByKey = false;
    if (from == to) return;
    // Handles are taken before the first script runs, since a plain pointer would not show that
    // its object has gone.
    const ObjectHandle fromHandle = from ? from->runtime.HandleOf(*from) : nullptr;
    const ObjectHandle toHandle = to ? to->runtime.HandleOf(*to) : nullptr;
    avm1::NativeScope hold(in);
    // Both values are made up front, so the handlers and the listeners are all given the same
    // pair.
    const Value fromValue = ValueOf(in, from), toValue = ValueOf(in, to);
    // The object losing the focus hears of it while it still has it.
    if (from && *fromHandle && host.killingFocus < kMaxKillFocusNesting) {
        ++host.killingFocus;
        // The destructor lowers the count even when an exception leaves the call. Otherwise later
        // moves would take themselves for nested ones and stop sending onKillFocus.
        struct Leave {
            int& count;
            ~Leave() { --count; }
        } leave{host.killingFocus};
        const Value args[] = {toValue};
        Call(in, *from, "onKillFocus", args);
    }
    // The onKillFocus handler may have removed the object about to get the focus. In that case
    // nothing has the focus afterwards.
    if (to && !*toHandle) to = nullptr;
    host.focus = to ? toHandle : nullptr;
    if (to && to->type == ObjectType::EditText) {
        auto& field = static_cast<EditTextObject&>(*to);
        // With five characters this selects from 0 to 5. It comes before onSetFocus, so a
        // selection that handler makes is the one that stays.
        field.selection = {0, static_cast<int>(field.Text().size())};
    }
    if (to) {
        const Value args[] = {fromValue};
        Call(in, *to, "onSetFocus", args);
    }
    // Selection is looked up again at every move. If a script has put something there that is not
    // an object, no listeners are told.
    const Value selection = in.GetMember(Value(in.Global()), in.Intern("Selection"));
    if (selection.IsObject()) {
        const Value args[] = {fromValue, toValue};
        for (avm1::Object* listener : ListenersOf(in, selection.o))
            in.CallFromHost(listener, in.Intern("onSetFocus"), args);
    }
}

// Climbs from the focused object through its parents, so a focus deep inside the leaving clip is
// found too. It has to run while the focused object still exists: afterwards Focused answers null
// and no handler would hear of the loss.
void LoseFocusWith(Interp& in, DisplayObject& leaving) {
    int nesting = 0;
    for (DisplayObject* d = Focused(in); d && nesting <= Runtime::kMaxNesting; d = d->parent, ++nesting)
        if (d == &leaving) {
            MoveFocus(in, nullptr);
            return;
        }
}

namespace {

// A second press within this time (ms) and distance (twips) of the first selects a word.
constexpr double kDoubleClickTime = 500;
// A pixel is 20 twips, so the second press may lie up to 4 pixels away.
constexpr double kDoubleClickReach = 80;

// The topmost selectable field under a stage point, with the point in its own twips.
EditTextObject* FieldAt(Clip& root, QPointF stage, QPointF& local) {
    EditTextObject* found = nullptr;
    // A std::function, because the search calls itself for the children of each clip.
    std::function<void(DisplayList&, const QTransform&, int)> search =
        [&](DisplayList& list, const QTransform& parent, int nesting) {
            if (nesting > 64) return;
            for (auto& [depth, child] : list) {
                DisplayObject& d = *child;
                if (!d.visible || d.clipDepth) continue;
                const QTransform world = d.matrix * parent;
                if (d.type == ObjectType::Sprite) {
                    search(static_cast<Clip&>(d).children, world, nesting + 1);
                } else if (d.type == ObjectType::EditText) {
                    auto& field = static_cast<EditTextObject&>(d);
                    bool invertible = false;
                    // The stage point is brought into the field's own space, so the bounds test
                    // also holds for rotated and scaled fields. A field scaled to nothing has no
                    // inverse and cannot be hit. A field that is not selectable leaves an earlier
                    // find below it in place.
                    const QTransform inverse = world.inverted(&invertible);
                    const QPointF p = inverse.map(stage);
                    if (invertible && field.bounds.contains(p) && field.selectable) {
                        found = &field;  // later ones lie above
                        local = p;
                    }
                }
            }
        };
    search(root.children, QTransform(), 0);
    return found;
}

QTransform WorldOf(const DisplayObject& object) {
    // Qt applies the left matrix of a product first, so the object's own comes first and the
    // outermost parent's last.
    QTransform world = object.matrix;
    int guard = 0;
    for (const DisplayObject* p = ParentOf(object); p && guard < 256; p = ParentOf(*p), ++guard)
        world = world * p->matrix;
    return world;
}

}  // namespace

bool PressOnField(Interp& in, Clip& root, QPointF stage, bool shift) {
    QPointF local;
    EditTextObject* field = FieldAt(root, stage, local);
    if (!field) return false;
    RuntimeHost& host = HostOf(in);
    const ObjectHandle handle = field->runtime.HandleOf(*field);
    if (Focused(in) != field) {
        // The focus moves before the selection is set, because MoveFocus selects the whole text
        // and the press has to override that. A handler may remove the field on the way. The press
        // still counts as used, so the answer is true.
        MoveFocus(in, field);
        if (!*handle) return true;
    }
    const int n = static_cast<int>(field->Text().size());
    const int at = std::clamp(CharacterAt(*field, local), 0, n);
    const double now = host.Timer();
    const bool again = !shift && now - host.lastFieldPress <= kDoubleClickTime &&
                       QLineF(stage, host.lastFieldPressAt).length() <= kDoubleClickReach;
    // Only the caret moves and the anchor stays. If this press has just given the field the focus,
    // the anchor is the 0 that MoveFocus set, unless a handler changed it.
    if (shift) {
        field->selection.caret = at;
    } else if (again) {
        const auto [begin, end] = WordAt(field->Text(), at);
        field->selection = {begin, end};
    } else {
        field->selection = {at, at};
    }
    // After a word is selected the stored time goes far into the past, so a third press starts
    // afresh. With presses on one spot at 1000, 1300 and 1500 ms, the second selects the word and
    // the third places a plain caret.
    host.lastFieldPress = again ? -1e9 : now;
    host.lastFieldPressAt = stage;
    // No drag follows a double press, since the first small movement would pull the caret away
    // from the end of the word.
    host.selecting = again ? nullptr : handle;
    return true;
}

void DragSelection(Interp& in, QPointF stage) {
    RuntimeHost& host = HostOf(in);
    // The field may have been removed while the button was down, in which case its handle reads
    // null and the drag does nothing.
    DisplayObject* d = host.selecting ? *host.selecting : nullptr;
    if (!d || d->type != ObjectType::EditText) return;
    auto& field = static_cast<EditTextObject&>(*d);
    bool invertible = false;
    const QTransform inverse = WorldOf(field).inverted(&invertible);
    if (!invertible) return;
    // The anchor stays where the press put it, so the selection can grow or shrink to either side.
    // A pointer outside the text is held to its first or last place.
    field.selection.caret =
        std::clamp(CharacterAt(field, inverse.map(stage)), 0, static_cast<int>(field.Text().size()));
}

void TabFocus(Interp& in, Clip& root, bool backwards) {
    std::vector<ObjectHandle> objects;
    std::vector<TabCandidate> candidates;
    Collect(in, root.children, QTransform(), 0, objects, candidates);
    DisplayObject* focused = Focused(in);
    // Stays -1 when the focused object is not in the tab order.
    int current = -1;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (*objects[i] == focused) current = static_cast<int>(i);
    const int next = NextInTabOrder(candidates, current, backwards);
    // A negative answer means there is nothing to move to, and the focus stays as it is.
    if (next < 0) return;
    if (DisplayObject* d = *objects[static_cast<std::size_t>(next)]; d && SetFocus(in, d))
        HostOf(in).focusByKey = true;
}

Value FocusRectProperty(Interp& in, DisplayObject& object) {
    const bool movies = HostOf(in).focusRect;
    if (in.Version() < 6) return movies ? 1.0 : 0.0;
    if (!object.parent) return movies;
    return object.focusRect ? Value(*object.focusRect) : Value::Null();
}

void SetFocusRectProperty(Interp& in, DisplayObject& object, const Value& value) {
    RuntimeHost& host = HostOf(in);
    if (in.Version() < 6 || !object.parent) {
        // The movie's setting takes numbers: what reads as none (NaN) leaves it as it is.
        if (value.IsNullish()) return;
        const double n = in.ToNumber(value);
        if (!std::isnan(n)) host.focusRect = n != 0;
        return;
    }
    // Null or undefined removes the object's own setting, which is not the same as false: from
    // then on it follows the movie's again.
    object.focusRect = value.IsNullish() ? std::nullopt : std::optional<bool>(in.ToBoolean(value));
}

bool ShowsFocusRect(Interp& in, DisplayObject& focused) {
    const RuntimeHost& host = HostOf(in);
    if (!host.focusByKey || focused.type == ObjectType::EditText) return false;
    // An object's own false wins over a movie's true. The movie's setting counts only where the
    // object has none.
    return focused.focusRect.value_or(host.focusRect);
}

bool TypeIntoFocus(Interp& in, int code, int character, bool shift) {
    DisplayObject* d = Focused(in);
    if (!d || d->type != ObjectType::EditText) return false;
    auto& field = static_cast<EditTextObject&>(*d);
    if (!IsInputField(in, field)) return false;
    const EditLimits limits = LimitsOf(field);
    bool changed = false;
    // The keys work on a copy of the text but on the field's real selection. TakeEdit then
    // compares the copy with the old text.
    std::wstring text = field.Text();
    switch (code) {
        case 8:
            changed = EditWithKey(text, field.selection, EditKey::Backspace, shift, limits);
            break;
        case 46:
            changed = EditWithKey(text, field.selection, EditKey::Delete, shift, limits);
            break;
        case 37:
            // The arrow keys, Home and End leave changed false: they move the caret or selection,
            // and neither the variable nor onChanged follows.
            EditWithKey(text, field.selection, EditKey::Left, shift, limits);
            break;
        case 39:
            EditWithKey(text, field.selection, EditKey::Right, shift, limits);
            break;
        case 38:
            EditWithKey(text, field.selection, EditKey::Up, shift, limits);
            break;
        case 40:
            EditWithKey(text, field.selection, EditKey::Down, shift, limits);
            break;
        case 36:
            EditWithKey(text, field.selection, EditKey::Home, shift, limits);
            break;
        case 35:
            EditWithKey(text, field.selection, EditKey::End, shift, limits);
            break;
        case 13:
            changed = EditWithKey(text, field.selection, EditKey::Enter, shift, limits);
            break;
        default:
            // Control characters and 127 are not typed, so a key that only produces one of them
            // changes nothing.
            if (character >= 32 && character != 127)
                changed =
                    TypeText(text, field.selection, std::wstring(1, static_cast<wchar_t>(character)), limits);
            break;
    }
    if (changed) {
        TakeEdit(field, text);
        const ObjectHandle handle = field.runtime.HandleOf(field);
        // The variable is stored first, so an onChanged handler that reads it finds the new text.
        // Storing can run a setter that removes the field, which is why the handle is tested
        // before the handler is called.
        StoreTyped(in, field);
        if (*handle) {
            avm1::NativeScope hold(in);
            const Value args[] = {Value(HostOf(in).ObjectOf(field))};
            Call(in, field, "onChanged", args);
        }
    }
    // The key counts as used even when it changed nothing, for example Backspace in an empty
    // field.
    return true;
}

namespace {

// field.replaceSel(text): the field's selection (its caret when none) becomes the text, with
// no rule or limit; its variable follows.
Value ReplaceSel(Interp& in, Value self, std::span<const Value> args) {
    // A script may call the method on an object that is not a text field, so the type is checked
    // before the cast.
    DisplayObject* d = self.IsObject() ? HostOf(in).DisplayOf(self.o) : nullptr;
    if (!d || d->type != ObjectType::EditText || args.empty()) return {};
    auto& field = static_cast<EditTextObject&>(*d);
    const ObjectHandle alive = field.runtime.HandleOf(field);  // the text's toString may take it away
    const std::wstring with = utf8::Decode(in.ToString(args[0])->ToUtf8());
    if (!*alive) return {};
    // The text copied, edited and compared with the field's, and the change made.
    in.Work(ConvertUnits(with.size()) + 8 * CharUnits(field.Text().size()) + ChangeUnits(field));
    std::wstring text = field.Text();
    ReplaceSelection(text, field.selection, with);
    TakeEdit(field, text);
    // Unlike typing, a replacement by script does not call onChanged.
    StoreTyped(in, field);
    return {};
}

}  // namespace

void InstallTextInput(Interp& in) {
    // The text field prototype must be in place by now, since nothing is installed when it is
    // null.
    if (avm1::Object* proto = HostOf(in).textFieldProto) Method(in, proto, "replaceSel", ReplaceSel);
}

}  // namespace swfplayer::script
