// MovieClip's calls on the display list: clips made by scripts (attached from an exported
// symbol, duplicated, empty), removed, and moved between depths, with the depths scripts see
// (the timeline's below 0, scripts' from 0) and what each call refuses.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

Clip* SelfClip(Interp& in, const Value& self) {
    return self.IsObject() ? HostOf(in).ClipOf(self.o) : nullptr;
}

// A script depth as the tag depth it stands at: clips may be made at any depth (a value
// that is not a number is 0).
int TagDepth(Interp& in, const Value& v) {
    const double n = std::trunc(in.ToNumber(v));
    const double depth = std::isnan(n) ? 0 : std::clamp(n, -2147483648.0, 2147483647.0);
    return static_cast<int>(
        std::clamp(depth + kDepthOffset, double(INT_MIN + kDepthOffset), double(INT_MAX)));
}

avm1::Object* InitObject(const Value& v) {
    return v.IsObject() ? v.o : nullptr;
}

Value Made(Interp& in, Clip* clip, avm1::Object* init, avm1::String* symbol) {
    if (!clip) return {};
    RuntimeHost& host = HostOf(in);
    host.Made(*clip, init, symbol);
    return host.ObjectOf(*clip);
}

// attachMovie(symbol, name, depth [, init]): a clip of the exported symbol.
Value AttachMovie(Interp& in, Value self, Args args) {
    Clip* parent = SelfClip(in, self);
    if (!parent || args.size() < 3) return {};
    const int depth = TagDepth(in, args[2]);
    avm1::String* symbol = in.ToString(args[0]);
    // A name a later frame exports is not known until that frame has played. A clip of a
    // symbol another movie lent attaches from that movie's library.
    const Movie& movie = parent->runtime.GetMovie();
    const std::unordered_map<std::string, std::uint16_t>* lent = nullptr;
    for (const DisplayObject* o = parent; o && &o->runtime == &parent->runtime; o = o->parent)
        if (o->character) {
            lent = movie.LenderExports(o->character->id);
            break;
        }
    const SpriteCharacter* sprite =
        lent ? HostOf(in).Exported(movie, *lent, symbol->ToUtf8())
             : HostOf(in).Exported(movie, symbol->ToUtf8(), parent->runtime.RootFramesReached());
    if (!sprite) return {};
    const std::string name = in.ToString(args[1])->ToUtf8();
    return Made(in, parent->runtime.MakeClip(*parent, sprite, name, depth), InitObject(Arg(args, 3)), symbol);
}

// createEmptyMovieClip(name, depth): a clip of one empty frame.
Value CreateEmptyMovieClip(Interp& in, Value self, Args args) {
    Clip* parent = SelfClip(in, self);
    if (!parent || args.size() < 2) return {};
    const int depth = TagDepth(in, args[1]);
    const std::string name = in.ToString(args[0])->ToUtf8();
    return Made(in, parent->runtime.MakeClip(*parent, nullptr, name, depth), nullptr, nullptr);
}

// duplicateMovieClip(name, depth [, init]): a copy beside the clip, from its first frame.
Value DuplicateMovieClip(Interp& in, Value self, Args args) {
    Clip* source = SelfClip(in, self);
    if (!source || args.size() < 2) return {};
    const int depth = TagDepth(in, args[1]);
    const std::string name = in.ToString(args[0])->ToUtf8();
    return Made(in, source->runtime.Duplicate(*source, name, depth), InitObject(Arg(args, 2)), nullptr);
}

Value RemoveMovieClip(Interp& in, Value self, Args) {
    if (Clip* c = SelfClip(in, self)) HostOf(in).RemoveClip(*c);
    return {};
}

// swapDepths(sibling clip, or a number between the lowest and highest depths).
Value SwapDepths(Interp& in, Value self, Args args) {
    Clip* c = SelfClip(in, self);
    if (!c || !c->parent || args.empty()) return {};
    const Value target = args[0];
    if (target.IsObject() && AsClip(target.o)) {
        DisplayObject* other = HostOf(in).DisplayOf(target.o);
        if (other && other->parent == c->parent) c->runtime.MoveToDepth(*c, other->depth);
        return {};
    }
    if (!target.IsNumber()) return {};
    const double n = std::isnan(target.n) ? 0 : std::trunc(target.n);
    if (n >= kLowestDepth && n <= kHighestDepth) c->runtime.MoveToDepth(*c, TagDepth(in, target));
    return {};
}

Value GetDepth(Interp& in, Value self, Args) {
    DisplayObject* d = self.IsObject() ? HostOf(in).DisplayOf(self.o) : nullptr;
    return d ? Value(static_cast<double>(ScriptDepth(*d))) : Value();
}

// The object at a depth: a clip, button or text field; for a shape, the clip itself.
Value GetInstanceAtDepth(Interp& in, Value self, Args args) {
    Clip* c = SelfClip(in, self);
    if (!c || args.empty()) return {};
    const auto it = c->children.find(TagDepth(in, args[0]));
    if (it == c->children.end()) return {};
    DisplayObject& d = *it->second;
    const bool scriptable =
        d.type == ObjectType::Sprite || d.type == ObjectType::Button || d.type == ObjectType::EditText;
    return HostOf(in).ObjectOf(scriptable ? d : static_cast<DisplayObject&>(*c));
}

// One above the highest depth in use, and never below 0.
Value GetNextHighestDepth(Interp& in, Value self, Args) {
    Clip* c = SelfClip(in, self);
    if (!c) return {};
    int next = 0;
    if (!c->children.empty()) next = std::max(0, ScriptDepth(*c->children.rbegin()->second) + 1);
    return static_cast<double>(next);
}

}  // namespace

// Installed after MovieClip: the depth calls go on its prototype (and getDepth on Button's).
void InstallMovieClipDepths(Interp& in) {
    avm1::Object* proto = HostOf(in).clipProto;
    Method(in, proto, "attachMovie", AttachMovie);
    Method(in, proto, "duplicateMovieClip", DuplicateMovieClip);
    Method(in, proto, "removeMovieClip", RemoveMovieClip);
    Method(in, proto, "swapDepths", SwapDepths);
    // Seen by movies of version 6 and later, and of 7 and later.
    constexpr std::uint16_t kFrom6 = avm1::property::kDontEnum | avm1::property::kVersion6;
    constexpr std::uint16_t kFrom7 = avm1::property::kDontEnum | avm1::property::kVersion7;
    in.DefineOwn(proto, in.Intern("createEmptyMovieClip"), in.NewNative(CreateEmptyMovieClip), kFrom6);
    in.DefineOwn(proto, in.Intern("getDepth"), in.NewNative(GetDepth), kFrom6);
    in.DefineOwn(proto, in.Intern("getInstanceAtDepth"), in.NewNative(GetInstanceAtDepth), kFrom7);
    in.DefineOwn(proto, in.Intern("getNextHighestDepth"), in.NewNative(GetNextHighestDepth), kFrom7);
    // Listed on buttons, and in every version.
    ListedMethod(in, HostOf(in).buttonProto, "getDepth", GetDepth);
}

}  // namespace swfplayer::script
