// MovieClip: the timeline methods, the movie's bytes and version, depth and addresses. Its
// properties (_x, _name ...) and children by name are the clip objects' own (ClipObject).
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/NumberCast.h"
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

// gotoAndPlay and gotoAndStop: a frame number (from 1), a label, or "path:frame".
void Goto(Interp& in, Clip& clip, const Value& frame, bool play) {
    RuntimeHost& host = HostOf(in);
    if (frame.IsString()) {
        in.Work(frame.s->Length() / 16 + 1);  // the label copied and compared
        std::string label = frame.s->ToUtf8();
        Clip* target = &clip;
        if (const auto colon = label.rfind(':'); colon != std::string::npos) {
            DisplayObject* d = host.ResolveFrom(&clip, label.substr(0, colon));
            target = d && d->type == ObjectType::Sprite ? static_cast<Clip*>(d) : nullptr;
            label = label.substr(colon + 1);
            if (!target) return;
        }
        // Digits alone are a frame number; anything else (a space, a point) is a label.
        if (!label.empty() &&
            std::all_of(label.begin(), label.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
            const int number = ClampedInt(std::strtod(label.c_str(), nullptr), 0, 1000000000);
            if (number >= 1) host.Goto(*target, number - 1, play);
            return;
        }
        const int f = target->timeline->FindLabel(label, in.Version() < 7);
        if (f >= 0) host.Goto(*target, f, play);
        return;
    }
    // Only whole numbers and strings name frames. A number counts as a 32-bit integer, as
    // Flash keeps frame numbers; frames count from 1: a goto to frame 0 or below does
    // nothing, not even stop.
    if (!frame.IsNumber() || !std::isfinite(frame.n) || std::trunc(frame.n) != frame.n) return;
    const double wrapped = frame.n - std::floor(frame.n / 4294967296.0) * 4294967296.0;
    const double number = wrapped >= 2147483648.0 ? wrapped - 4294967296.0 : wrapped;
    if (number >= 1) host.Goto(clip, ClampedInt(number, 1, 1000000000) - 1, play);
}

Value Play(Interp& in, Value self, Args) {
    if (Clip* c = SelfClip(in, self)) c->playing = true;
    return {};
}

Value Stop(Interp& in, Value self, Args) {
    if (Clip* c = SelfClip(in, self)) c->playing = false;
    return {};
}

Value GotoAndPlay(Interp& in, Value self, Args args) {
    if (Clip* c = SelfClip(in, self); c && !args.empty()) Goto(in, *c, args[0], true);
    return {};
}

Value GotoAndStop(Interp& in, Value self, Args args) {
    if (Clip* c = SelfClip(in, self); c && !args.empty()) Goto(in, *c, args[0], false);
    return {};
}

Value NextFrame(Interp& in, Value self, Args) {
    if (Clip* c = SelfClip(in, self)) HostOf(in).Goto(*c, c->frame + 1, false);
    return {};
}

Value PrevFrame(Interp& in, Value self, Args) {
    if (Clip* c = SelfClip(in, self)) HostOf(in).Goto(*c, std::max(0, c->frame - 1), false);
    return {};
}

// The whole movie is loaded before it plays: loaded and total are its length (a clip's
// loaded file's, 0 for an unloaded clip).
// A clip's bytes, loaded and total alike (every movie here is fully loaded): a loaded file's
// length, a sprite's tags, a movie's length for its root, none for a clip a script made.
Value GetBytes(Interp& in, Value self, Args) {
    Clip* c = SelfClip(in, self);
    if (!c) return {};
    if (c->loaded) return Value(static_cast<double>(c->loadedBytes));
    if (c->character && c->character->kind == CharacterKind::Sprite)
        return Value(static_cast<double>(static_cast<const SpriteCharacter*>(c->character)->byteLength));
    if (!c->parent) return Value(static_cast<double>(c->runtime.GetMovie().byteLength));
    return Value(0);
}

Value GetUrl(Interp& in, Value self, Args args) {
    if (!SelfClip(in, self)) return {};
    RuntimeHost& host = HostOf(in);
    avm1::UrlRequest request;
    request.url = in.ToString(Arg(args, 0))->ToUtf8();
    request.target = args.size() > 1 ? in.ToString(args[1])->ToUtf8() : std::string();
    host.GetUrl(request);
    return {};
}

// The version of the movie the clip came from: a loaded movie's own.
Value GetSwfVersion(Interp& in, Value self, Args) {
    Clip* c = SelfClip(in, self);
    return c ? Value(c->runtime.GetMovie().version) : Value();
}

// There is no microphone to attach: nothing happens.
Value AttachAudio(Interp&, Value, Args) {
    return {};
}

Value Construct(Interp&, Value self, Args) {
    return self;
}

}  // namespace

void InstallMovieClip(Interp& in) {
    avm1::Object* proto = Class(in, "MovieClip", Construct);
    HostOf(in).clipProto = proto;
    Method(in, proto, "play", Play);
    Method(in, proto, "stop", Stop);
    Method(in, proto, "gotoAndPlay", GotoAndPlay);
    Method(in, proto, "gotoAndStop", GotoAndStop);
    Method(in, proto, "nextFrame", NextFrame);
    Method(in, proto, "prevFrame", PrevFrame);
    Method(in, proto, "getBytesLoaded", GetBytes);
    Method(in, proto, "getBytesTotal", GetBytes);
    Method(in, proto, "getURL", GetUrl);
    Method(in, proto, "getSWFVersion", GetSwfVersion);
    // Hidden from version 5 movies, as Flash hides it.
    in.DefineOwn(proto, in.Intern("attachAudio"), in.NewNative(AttachAudio),
                 avm1::property::kDontEnum | avm1::property::kVersion6);
}

}  // namespace swfplayer::script
