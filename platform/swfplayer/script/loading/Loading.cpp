// Loading into levels and clips: loadMovieNum and unloadMovieNum, and the loads of GetURL2
// that the movie's loader takes (loadVariables and loadVariablesNum into a clip or level,
// onClipEvent(data) and onData when they complete; loadMovie and unloadMovie into a clip,
// MovieClipLoading.cpp). Movies for levels go by the script host's rules for addresses.
#include <string>

#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/loading/LoadState.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/host/ScriptHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

std::string LevelWindow(Interp& in, const Value& level) {
    return "_level" + in.ToString(level)->ToUtf8();
}

Value LoadMovieNum(Interp& in, Value, Args args) {
    avm1::UrlRequest request;
    request.url = in.ToString(Arg(args, 0))->ToUtf8();
    request.target = LevelWindow(in, in.ToNumber(Arg(args, 1)));
    HostOf(in).GetUrl(request);
    return {};
}

Value UnloadMovieNum(Interp& in, Value, Args args) {
    avm1::UrlRequest request;
    request.target = LevelWindow(in, in.ToNumber(Arg(args, 0)));
    HostOf(in).GetUrl(request);
    return {};
}

// The clip or level root a load names (for variables, a text field too); null when none.
avm1::Object* LoadTarget(Interp& in, const avm1::UrlRequest& r) {
    RuntimeHost& host = HostOf(in);
    const int level = ScriptHost::LevelOf(r.target);
    if (!r.loadTarget || (level >= 0 && !r.target.empty())) return level >= 0 ? host.Level(level) : nullptr;
    DisplayObject* from = r.from ? host.DisplayOf(r.from) : nullptr;
    DisplayObject* d = from ? host.ResolveFrom(from, r.target) : host.FindPath(r.target);
    const bool takes =
        d && (d->type == ObjectType::Sprite || (r.loadVariables && d->type == ObjectType::EditText));
    return takes ? host.ObjectOf(*d) : nullptr;
}

// loadMovie and unloadMovie with a clip for target; levels (and "_root") go as before.
bool LoadMovie(Interp& in, const avm1::UrlRequest& r) {
    if (r.target.empty() || ScriptHost::LevelOf(r.target) >= 0) return false;
    avm1::Object* target = LoadTarget(in, r);
    RuntimeHost& host = HostOf(in);
    Clip* clip = target ? host.ClipOf(target) : nullptr;
    if (!clip) {
        in.Log("movie not loaded: no clip at " + r.target);
        return true;
    }
    const bool unload = r.url.find_first_not_of(" \t\r\n") == std::string::npos;
    if (!clip->parent) {  // a level's root named by its path
        avm1::UrlRequest level = r;
        level.target = "_level" + std::to_string(host.LevelOf(clip->runtime));
        host.GetUrl(level);
    } else if (unload) {  // when the loads asked before it are done, as a load would
        LoadState::Of(in).Queue(in, "", LoadState::Kind::Unload, target);
    } else {
        LoadIntoClip(in, target, r.url, nullptr);
    }
    return true;
}

bool Load(Interp& in, const avm1::UrlRequest& r) {
    if (!r.loadVariables) return r.loadTarget && LoadMovie(in, r);
    avm1::Object* target = LoadTarget(in, r);
    LoadState& state = LoadState::Of(in);
    if (!state.Queue(in, r.url, LoadState::Kind::Variables, target) || target) return true;
    // No clip there yet: the path is looked up again when the variables come.
    state.waiting.back().path = r.target.substr(0, 1000);
    state.waiting.back().from = r.from;
    return true;
}

// clip.loadVariables(url, method)
Value ClipLoadVariables(Interp& in, Value self, Args args) {
    if (!self.IsObject() || !HostOf(in).ClipOf(self.o) || args.empty()) return {};
    LoadState::Of(in).Queue(in, in.ToString(args[0])->ToUtf8(), LoadState::Kind::Variables, self.o);
    return {};
}

}  // namespace

void InstallLoading(Interp& in) {
    Method(in, in.Global(), "loadMovieNum", LoadMovieNum);
    Method(in, in.Global(), "unloadMovieNum", UnloadMovieNum);
    if (HostOf(in).clipProto) Method(in, HostOf(in).clipProto, "loadVariables", ClipLoadVariables);
    HostOf(in).load = [&in](const avm1::UrlRequest& r) { return Load(in, r); };
}

}  // namespace swfplayer::script
