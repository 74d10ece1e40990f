// MovieClipLoader (movies from version 7): loadClip, unloadClip, getProgress and the
// listeners' events in Flash's order (onLoadStart, onLoadProgress, onLoadComplete, onLoadInit;
// into a level all come once the movie's first frame has run; onLoadError with "URLNotFound" for a file the
// local rules refuse or that is missing, "LoadNeverCompleted" for one that is not a movie or picture, or is
// damaged). Into a level here; into a clip by MovieClipLoading.cpp. A level asked for again
// before the load came takes the last request (loadMovieNum, another loadClip, an unload):
// the load it replaced never starts, and its listeners hear nothing of it.
#include <filesystem>

#include "platform/swfplayer/load/LocalRules.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/loading/LoadState.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/host/ScriptHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// Ticks a level load may take before it counts as never completed (it takes one).
constexpr int kMaxWait = 3;

// The level a loadClip target names: a number, "_levelN", or a level's root; -1 for others.
int TargetLevel(Interp& in, const Value& target) {
    if (target.IsNumber()) {
        const double n = target.n;
        return n >= 0 && n <= ScriptHost::kMaxLevel && n == static_cast<int>(n) ? static_cast<int>(n) : -1;
    }
    if (target.IsString()) return target.s->Empty() ? -1 : ScriptHost::LevelOf(target.s->ToUtf8());
    if (target.IsObject()) {
        RuntimeHost& host = HostOf(in);
        if (Clip* c = host.ClipOf(target.o); c && !c->parent) return host.LevelOf(c->runtime);
    }
    return -1;
}

void Tell(Interp& in, avm1::Object* loader, const char* event, std::span<const Value> args) {
    TellLoader(in, loader, event, args);
}

// The clip or level root a value names: a clip or its path from level 0; null for others.
Clip* NamedClip(Interp& in, const Value& target) {
    RuntimeHost& host = HostOf(in);
    if (target.IsObject()) return host.ClipOf(target.o);
    if (!target.IsString()) return nullptr;
    Clip* root = host.ClipOf(host.Level(0));
    DisplayObject* d = root ? host.ResolveFrom(root, target.s->ToUtf8()) : nullptr;
    return d && d->type == ObjectType::Sprite ? static_cast<Clip*>(d) : nullptr;
}

// The clip (not a level's root) a loadClip target names.
Clip* TargetClip(Interp& in, const Value& target) {
    Clip* c = NamedClip(in, target);
    return c && c->parent ? c : nullptr;
}

Value LoadClip(Interp& in, Value self, Args args) {
    if (!self.IsObject() || args.size() < 2) return Value(false);
    const std::string url = in.ToString(args[0])->ToUtf8();
    const int level = TargetLevel(in, args[1]);
    if (level < 0) {
        Clip* clip = TargetClip(in, args[1]);
        if (!clip) {
            in.Log("loadClip: no clip or level to load into: " + url);
            return Value(false);
        }
        return Value(LoadIntoClip(in, HostOf(in).ObjectOf(*clip), url, self.o));
    }
    LoadState& state = LoadState::Of(in);
    if (state.clipLoads.size() >= 64) {
        in.Log("loadClip: too many loads waiting: " + url);
        return Value(false);
    }
    const load::Resolved where = load::ResolveLocal(state.loader->Folder(), url);
    std::error_code ec;
    const bool found =
        where.verdict == load::Verdict::Local && std::filesystem::is_regular_file(where.path, ec);
    RuntimeHost& host = HostOf(in);
    const Runtime* before = host.LevelRuntime(level);
    const std::uint64_t ticks = before ? before->TickCount() : 0;
    const LoadState::ClipLoad load{self.o, level, before, ticks, 0, !found, AskingLevel(in)};
    if (found) {
        // Asked for before this load waits: the request replaces the level's earlier ones.
        avm1::UrlRequest request;
        request.url = url;
        request.target = "_level" + std::to_string(level);
        host.GetUrl(request);
    } else {
        in.Log("loadClip: not loaded: " + (where.why.empty() ? "no such file" : where.why) + ": " + url);
    }
    state.clipLoads.push_back(load);
    return Value(true);
}

Value Unload(Interp& in, Value, Args args) {
    const int level = TargetLevel(in, Arg(args, 0));
    if (level < 0) {
        Clip* clip = TargetClip(in, Arg(args, 0));
        if (!clip) return Value(false);
        UnloadClip(in, *clip);
        return Value(true);
    }
    avm1::UrlRequest request;
    request.target = "_level" + std::to_string(level);
    HostOf(in).GetUrl(request);
    return Value(true);
}

// Whether self is a MovieClipLoader: its class's prototype on its chain.
bool IsLoader(Interp& in, const Value& self) {
    avm1::Object* proto = LoadState::Of(in).clipLoaderProto;
    int depth = 0;
    for (avm1::Object* o = self.IsObject() ? in.Link(self.o) : nullptr; o && depth < 256;
         o = in.Link(o), ++depth)
        if (o == proto) return true;
    return false;
}

// getProgress(clip or path): what the clip's getBytesLoaded and getBytesTotal say, on an
// object with no prototype; undefined for anything else, and when asked of no loader.
Value GetProgress(Interp& in, Value self, Args args) {
    if (!IsLoader(in, self)) return Value();
    Clip* c = NamedClip(in, Arg(args, 0));
    if (!c) return Value();
    const Value clip(HostOf(in).ObjectOf(*c));
    avm1::Object* result = in.NewObject();
    result->SetProto(nullptr);
    in.SetMember(Value(result), in.Intern("bytesLoaded"),
                 in.CallMethod(clip, in.Intern("getBytesLoaded"), {}));
    in.SetMember(Value(result), in.Intern("bytesTotal"), in.CallMethod(clip, in.Intern("getBytesTotal"), {}));
    return Value(result);
}

Value Construct(Interp& in, Value self, Args) {
    if (!self.IsObject()) return Value();
    avm1::ArrayObject* listeners = in.NewArray();
    listeners->Push(in, self);  // the loader hears its own events
    in.DefineOwn(self.o, in.Intern("_listeners"), Value(static_cast<avm1::Object*>(listeners)),
                 avm1::property::kDontEnum);
    return Value();
}

}  // namespace

namespace {

// onLoadStart, onLoadProgress and onLoadComplete of a load whose movie came into its level.
void TellArrival(Interp& in, const LoadState::ClipLoad& l) {
    RuntimeHost& host = HostOf(in);
    avm1::Object* root = host.Level(l.level);
    const Runtime* runtime = host.LevelRuntime(l.level);
    if (!root || !runtime) return;
    const double bytes = static_cast<double>(runtime->GetMovie().byteLength);
    const Value one[] = {Value(root)};
    const Value progress[] = {Value(root), Value(bytes), Value(bytes)};
    const Value complete[] = {Value(root), Value(0)};
    Tell(in, l.loader, "onLoadStart", one);
    Tell(in, l.loader, "onLoadProgress", progress);
    Tell(in, l.loader, "onLoadComplete", complete);
}

bool Arrived(RuntimeHost& host, const LoadState::ClipLoad& l) {
    const Runtime* now = host.LevelRuntime(l.level);
    return now && (now != l.before || now->TickCount() < l.beforeTicks);
}

}  // namespace

void LevelAskedFor(Interp& in, int level) {
    RuntimeHost& host = HostOf(in);
    std::erase_if(LoadState::Of(in).clipLoads, [&](const LoadState::ClipLoad& l) {
        return l.level == level && !l.failed && !Arrived(host, l);
    });
}

void RunClipLoads(Interp& in) {
    LoadState& state = LoadState::Of(in);
    if (state.clipLoads.empty()) return;
    RuntimeHost& host = HostOf(in);
    std::vector<LoadState::ClipLoad> due;
    std::erase_if(state.clipLoads, [&](LoadState::ClipLoad& l) {
        const bool arrived = Arrived(host, l);
        if (l.failed || arrived || ++l.waited > kMaxWait) {
            l.failed = l.failed || !arrived;
            due.push_back(l);
            return true;
        }
        return false;
    });
    for (const LoadState::ClipLoad& l : due) {
        avm1::Object* root = host.Level(l.level);
        const Value target = root ? Value(root) : Value();
        if (l.failed) {
            const Value args[] = {
                target, Value(in.Intern(l.waited > kMaxWait ? "LoadNeverCompleted" : "URLNotFound"))};
            Tell(in, l.loader, "onLoadError", args);
            continue;
        }
        TellArrival(in, l);
        const Value one[] = {target};
        Tell(in, l.loader, "onLoadInit", one);
    }
}

void InstallMovieClipLoader(Interp& in) {
    avm1::Object* proto = Class(in, "MovieClipLoader", Construct);
    LoadState::Of(in).clipLoaderProto = proto;
    // Movies before version 7 have none.
    if (avm1::Property* p = in.FindOwn(in.Global(), in.Intern("MovieClipLoader")))
        p->SetFlags(p->Flags() | avm1::property::kVersion7);
    InstallListeners(in, proto);
    Method(in, proto, "loadClip", LoadClip);
    Method(in, proto, "unloadClip", Unload);
    Method(in, proto, "getProgress", GetProgress);
}

}  // namespace swfplayer::script
