// Sound: a sound object on a clip (its sounds and its children's pass the clip's volume and
// pan) or on everything (made without a clip): exported sounds attached by name, started
// at an offset with loops, stopped by name, local MP3 files loaded (played as they load, or
// kept for start), their ID3 tags, and the events onSoundComplete, onID3 and onLoad.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/NumberCast.h"
#include "platform/ReadableFile.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/sound/Id3.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

class SoundObject final : public avm1::Object {
  public:
    explicit SoundObject(avm1::Object* proto) : Object(proto, avm1::ObjectKind::Host) { hooks_ = true; }
    std::size_t Bytes() const override {
        return Object::Bytes() + sizeof(*this) - sizeof(Object) + path.capacity();
    }
    // duration and position, made by the object as it reads.
    bool GetOwn(Interp& in, avm1::String* name, Value& out) override;

    bool global = true;  // made without a clip
    // The clip it acts on, found anew at each use as Flash finds it: by the path its clip
    // had when it was made, or by the target path it was given, from the timeline it was
    // made on (a clip renamed or replaced is no longer the one it acts on).
    std::string path;
    ObjectHandle base;
    std::uint64_t tag = 0;
    std::shared_ptr<const PcmSound> sound;  // attached or loaded
    const void* source = nullptr;           // what stop by name matches
    double position = 0;                    // milliseconds, when last known
    // Loading: the file asked for, whether it plays as it loads, the sizes once known.
    std::optional<std::filesystem::path> loading;
    // A global object's loaded sound's transform, as the object reads it back: each load
    // starts with its own.
    std::optional<SoundTransform> loadedTransform;
    bool streaming = false;
    double bytesLoaded = -1, bytesTotal = -1;
};

// What the class keeps per interpreter: the sounds that play (kept alive until they end,
// so their onSoundComplete comes) and those loading.
struct SoundState {
    std::uint64_t nextTag = 1;
    std::map<std::uint64_t, SoundObject*> playing;
    std::vector<SoundObject*> loads;
    // Decoded sound characters, while any sound object holds them.
    std::map<const SoundCharacter*, std::weak_ptr<const PcmSound>> decoded;
    // MP3 files as decoded, by path, length and time of change, while any sound object holds
    // them: a file loaded again is decoded once.
    struct File {
        std::weak_ptr<const PcmSound> sound;
        std::vector<std::pair<std::string, std::string>> tags;  // ID3
        bool damaged = false;
    };
    std::map<std::string, File> files;
};

std::shared_ptr<SoundState> StateOf(Interp& in);

SoundObject* Self(const Value& self) {
    return self.IsObject() && self.o->Is(avm1::ObjectKind::Host) ? dynamic_cast<SoundObject*>(self.o)
                                                                 : nullptr;
}

// The display object whose transform a sound object sets; null for the global one (and for
// one whose clip has gone). Its path is walked anew: a native looks it up once and passes it.
DisplayObject* TargetOf(Interp& in, const SoundObject& s) {
    if (s.global || s.path.empty()) return nullptr;
    RuntimeHost& host = HostOf(in);
    if (!s.base) return host.FindPath(s.path);
    return *s.base ? host.ResolveFrom(*s.base, s.path) : nullptr;
}

SoundTransform Transform(Interp& in, const SoundObject& s, DisplayObject* target) {
    if (s.loadedTransform) return *s.loadedTransform;
    if (target) return target->sound;
    RuntimeHost& host = HostOf(in);
    SoundTransform t = host.mixer ? host.mixer->Transform() : SoundTransform();
    t.volume = host.volume;
    return t;
}

// The loaded sound's transform too, where it has one; it reaches the speakers through the
// clip's transform or the global one as the object's other sounds do.
void SetTransform(Interp& in, SoundObject& s, DisplayObject* target, const SoundTransform& t) {
    if (s.loadedTransform) s.loadedTransform = t;
    if (!s.global) {
        if (target) target->sound = t;
        return;
    }
    RuntimeHost& host = HostOf(in);
    if (host.mixer) {
        SoundTransform channels = t;
        channels.volume = host.mixer->Transform().volume;
        host.mixer->SetTransform(channels);
    }
    host.volume = ClampedInt<int>(t.volume);
    if (host.setVolume) host.setVolume(std::clamp(host.volume, 0, 100));
}

// The movie whose exported names a sound object looks up: its clip's, else level 0's.
const Movie* MovieOf(Interp& in, DisplayObject* target) {
    if (target) return &target->runtime.GetMovie();
    Runtime* level0 = HostOf(in).LevelRuntime(0);
    return level0 ? &level0->GetMovie() : nullptr;
}

const SoundCharacter* Exported(Interp& in, DisplayObject* target, const std::string& name) {
    const Movie* movie = MovieOf(in, target);
    if (!movie) return nullptr;
    auto it = movie->exports.find(name);
    if (it == movie->exports.end())  // names in any case, in every version
        it = std::find_if(movie->exports.begin(), movie->exports.end(), [&](const auto& e) {
            return e.first.size() == name.size() &&
                   std::equal(name.begin(), name.end(), e.first.begin(),
                              [](char a, char b) { return std::tolower(a) == std::tolower(b); });
        });
    if (it == movie->exports.end()) return nullptr;
    const Character* c = movie->Find(it->second);
    return c && c->kind == CharacterKind::Sound ? static_cast<const SoundCharacter*>(c) : nullptr;
}

// Decoded sounds shared by the sound objects that attach them, while any holds them. The
// decoding is paid before it is done: the script stops when what is left of the tick's
// budget cannot pay it, and a sound that a tick's whole budget cannot pay is not decoded
// (null, said in the log).
std::shared_ptr<const PcmSound> Decoded(Interp& in, const SoundCharacter& c, const std::string& name) {
    auto& cache = StateOf(in)->decoded;
    if (auto it = cache.find(&c); it != cache.end())
        if (auto held = it->second.lock()) return held;
    const std::uint64_t units = Mixer::DecodeUnits(c);
    if (units > in.GetLimits().actions) {
        in.Log("attachSound: the sound '" + name.substr(0, 200) +
               "' is too long to decode in a tick; not attached");
        return nullptr;
    }
    in.Work(units);
    std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
    auto made = Mixer::DecodeSound(
        c, [&in](const std::string& line) { HostOf(in).Log(line); }, HostOf(in).Budget());
    in.GetHeap().WantCollection();  // sound objects let go of theirs only when collected
    cache[&c] = made;
    return made;
}

double Milliseconds(const PcmSound& sound) {
    return std::round(sound.Milliseconds());
}

Value Construct(Interp& in, Value self, Args args) {
    SoundObject* s = Self(self);
    if (!s) return {};
    s->tag = StateOf(in)->nextTag++;
    const Value target = Arg(args, 0);
    if (target.IsNullish()) return {};
    s->global = false;  // a target that names nothing: the sound acts on nothing
    RuntimeHost& host = HostOf(in);
    if (target.IsObject()) {
        if (DisplayObject* d = host.DisplayOf(target.o)) {
            s->path = host.DotPath(*d);
            in.Work(s->path.size() / 16 + 1);  // an action for every 16 characters, as names cost
            in.Charge(s->path.capacity());
        }
        return {};
    }
    avm1::Object* timeline = in.CurrentTarget();
    DisplayObject* from = timeline ? host.DisplayOf(timeline) : nullptr;
    if (!from) return {};
    s->path = in.ToString(target)->ToUtf8();
    in.Charge(s->path.capacity());
    s->base = from->runtime.HandleOf(*from);
    return {};
}

avm1::Object* Allocate(Interp& in, avm1::Object* proto) {
    return in.GetHeap().Make<SoundObject>(proto);
}

// The clip a sound object's voices answer to: its target's handle (none for the global one).
std::shared_ptr<DisplayObject*> Owner(DisplayObject* target) {
    return target ? target->runtime.HandleOf(*target) : nullptr;
}

// What a handle holds still: the clip, or null once a script took it away.
DisplayObject* Still(const std::shared_ptr<DisplayObject*>& held) {
    return held ? *held : nullptr;
}

// Whether a sound object acts on anything: the global one, or one whose clip is there (then
// target).
bool Acts(Interp& in, const SoundObject* s, DisplayObject*& target) {
    if (!s) return false;
    target = TargetOf(in, *s);
    return s->global || target;
}

Value GetVolume(Interp& in, Value self, Args) {
    SoundObject* s = Self(self);
    DisplayObject* target = nullptr;
    if (!Acts(in, s, target)) return {};
    return Transform(in, *s, target).volume;
}

Value SetVolume(Interp& in, Value self, Args args) {
    SoundObject* s = Self(self);
    DisplayObject* target = nullptr;
    if (!Acts(in, s, target)) return {};
    SoundTransform t = Transform(in, *s, target);
    const auto held = Owner(target);  // the volume's valueOf may take the clip away
    t.volume = in.ToInt32(Arg(args, 0));
    SetTransform(in, *s, Still(held), t);
    return {};
}

// Pan from the channel gains: the left's loss when it has one, else the right's (a gain
// counts by its size: -20 loses as much as 20).
Value GetPan(Interp& in, Value self, Args) {
    SoundObject* s = Self(self);
    DisplayObject* target = nullptr;
    if (!Acts(in, s, target)) return {};
    const SoundTransform t = Transform(in, *s, target);
    return t.ll != 100 ? 100 - std::abs(t.ll) : std::abs(t.rr) - 100;
}

Value SetPan(Interp& in, Value self, Args args) {
    SoundObject* s = Self(self);
    DisplayObject* target = nullptr;
    if (!Acts(in, s, target)) return {};
    const auto held = Owner(target);  // the pan's valueOf may take the clip away
    const double pan = in.ToInt32(Arg(args, 0));
    SoundTransform t = Transform(in, *s, Still(held));
    t.ll = pan > 0 ? 100 - pan : 100;
    t.rr = pan < 0 ? 100 + pan : 100;
    t.lr = t.rl = 0;
    SetTransform(in, *s, Still(held), t);
    return {};
}

Value GetTransform(Interp& in, Value self, Args) {
    SoundObject* s = Self(self);
    DisplayObject* target = nullptr;
    if (!Acts(in, s, target)) return {};
    const SoundTransform t = Transform(in, *s, target);
    avm1::Object* o = in.NewObject(in.protos.object);
    for (auto [name, value] : {std::pair{"ll", t.ll}, {"lr", t.lr}, {"rr", t.rr}, {"rl", t.rl}})
        in.SetMember(Value(o), in.Intern(name), value);
    return Value(o);
}

// The object's own ll, lr, rr and rl, in that order, as integers; members only inherited are
// left as they were, and one a getter holds counts as 0 (its getter is not run).
Value SetTransformMethod(Interp& in, Value self, Args args) {
    SoundObject* s = Self(self);
    const Value from = Arg(args, 0);
    DisplayObject* target = nullptr;
    if (!Acts(in, s, target) || !from.IsObject()) return {};
    SoundTransform t = Transform(in, *s, target);
    const auto held = Owner(target);  // the numbers' valueOf may take the clip away
    for (auto [name, field] : {std::pair{"ll", &t.ll}, {"lr", &t.lr}, {"rr", &t.rr}, {"rl", &t.rl}})
        if (const avm1::Property* p = from.o->Own().Find(in.Intern(name), in.CaseSensitive()))
            *field = p->IsAccessor() ? 0 : in.ToInt32(p->Get());
    SetTransform(in, *s, Still(held), t);
    return {};
}

Value AttachSound(Interp& in, Value self, Args args) {
    SoundObject* s = Self(self);
    if (!s || args.empty()) return {};
    const std::string name = in.ToString(args[0])->ToUtf8();
    const SoundCharacter* c = Exported(in, TargetOf(in, *s), name);
    if (!c) return {};
    auto sound = Decoded(in, *c, name);
    if (!sound) return {};
    s->sound = std::move(sound);
    s->source = c;
    s->position = 0;
    return {};
}

void Play(Interp& in, SoundObject& s, double offset, int loops) {
    RuntimeHost& host = HostOf(in);
    if (!host.mixer || !s.sound) return;
    DisplayObject* target = TargetOf(in, s);
    if (!s.global && !target) return;
    host.mixer->StartSound(s.sound, offset, loops, Owner(target), s.tag, s.source);
    StateOf(in)->playing[s.tag] = &s;
}

Value Start(Interp& in, Value self, Args args) {
    SoundObject* s = Self(self);
    if (!s) return {};
    const double offset = args.empty() ? 0 : in.ToNumber(args[0]);
    const double loops = args.size() < 2 ? 1 : in.ToNumber(args[1]);
    Play(in, *s, std::isnan(offset) ? 0 : offset, ClampedInt(loops, 1, 0x7FFFFFFF));
    return {};
}

// Whether a voice's owner lies within the clip (a sound of a child is the clip's too).
bool Within(DisplayObject* owner, const DisplayObject* clip) {
    for (int depth = 0; owner && depth < 1000; owner = owner->parent, ++depth)
        if (owner == clip) return true;
    return false;
}

Value Stop(Interp& in, Value self, Args args) {
    SoundObject* s = Self(self);
    RuntimeHost& host = HostOf(in);
    if (!s || !host.mixer) return {};
    const std::optional<std::string> name =
        args.empty() ? std::nullopt : std::optional(in.ToString(args[0])->ToUtf8());
    DisplayObject* clip = TargetOf(in, *s);  // after the name's toString, which may take it away
    const void* only = nullptr;
    if (name) {
        only = Exported(in, clip, *name);
        if (!only) return {};
    }
    if (s->global && !only) {
        host.StopSounds();
        return {};
    }
    if (!s->global && !clip) return {};
    host.mixer->Stop([&](const void* source, DisplayObject* owner) {
        return (!only || source == only) && (!clip || Within(owner, clip));
    });
    return {};
}

Value GetPosition(Interp& in, Value self, Args) {
    SoundObject* s = Self(self);
    if (!s || !s->sound) return {};
    RuntimeHost& host = HostOf(in);
    const double now = host.mixer ? host.mixer->Position(s->tag) : -1;
    if (now >= 0) s->position = now;
    return s->position;
}

Value GetDuration(Interp&, Value self, Args) {
    SoundObject* s = Self(self);
    if (!s || !s->sound) return s && s->bytesTotal >= 0 ? Value(0.0) : Value();
    return Milliseconds(*s->sound);
}

bool SoundObject::GetOwn(Interp& in, avm1::String* name, Value& out) {
    // A value a script stored under the name hides the player's.
    if (Own().Find(name, in.CaseSensitive())) return false;
    const std::string n = name->ToUtf8();
    if (NameIs(in, n, "duration"))
        out = GetDuration(in, Value(this), {});
    else if (NameIs(in, n, "position"))
        out = GetPosition(in, Value(this), {});
    else
        return false;
    return true;
}

Value GetBytesLoaded(Interp&, Value self, Args) {
    SoundObject* s = Self(self);
    return s && s->bytesLoaded >= 0 ? Value(s->bytesLoaded) : Value();
}

Value GetBytesTotal(Interp&, Value self, Args) {
    SoundObject* s = Self(self);
    return s && s->bytesTotal >= 0 ? Value(s->bytesTotal) : Value();
}

Value LoadSound(Interp& in, Value self, Args args) {
    SoundObject* s = Self(self);
    RuntimeHost& host = HostOf(in);
    if (!s) return {};
    const std::string url = in.ToString(Arg(args, 0))->ToUtf8();
    s->streaming = in.ToBoolean(Arg(args, 1));
    s->sound = nullptr;
    s->source = nullptr;
    s->position = 0;
    s->bytesLoaded = 0;
    s->bytesTotal = -1;
    if (s->global) s->loadedTransform = SoundTransform();
    // Refused addresses fail like missing files: onLoad(false) after this tick.
    s->loading = host.localFile ? host.localFile(url) : std::nullopt;
    if (!s->loading) s->loading = std::filesystem::path();
    auto& loads = StateOf(in)->loads;
    if (std::find(loads.begin(), loads.end(), s) == loads.end()) loads.push_back(s);
    return {};
}

// Pictures, movies and other sound files, where MPEG decoding would find a few stray frames.
bool OtherFormat(std::span<const std::uint8_t> bytes) {
    static constexpr std::string_view kStarts[] = {"GIF8", "\x89PNG", "\xff\xd8", "RIFF", "FWS",
                                                   "CWS",  "ZWS",     "FLV",      "OggS", "fLaC"};
    return std::any_of(std::begin(kStarts), std::end(kStarts), [&](std::string_view start) {
        return bytes.size() >= start.size() &&
               std::equal(start.begin(), start.end(), bytes.begin(),
                          [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
    });
}

enum class Loaded { No, Yes, Waits };

// Reads a loading sound's file (No, with a note, when it fails). Its decoding is paid from
// the tick's budget before it is done: one what is left cannot pay Waits for a tick that can
// (its file still to read), one past a tick's whole budget is refused.
Loaded Load(Interp& in, SoundObject& s) {
    RuntimeHost& host = HostOf(in);
    const std::filesystem::path path = *std::exchange(s.loading, std::nullopt);
    if (path.empty()) return Loaded::No;
    // Opened before anything else is asked of the name: a FIFO is refused, never waited on.
    platform::ReadableFile file;
    if (const int code = file.Open(path.string())) {
        host.Log("loadSound: " + path.string() + " cannot be read: " + platform::OpenErrorText(code));
        return Loaded::No;
    }
    const std::uint64_t size = file.Size();
    // The largest MP3 file a movie may load; past it the load fails with a note.
    if (size > Mixer::kMaxFileBytes) {
        host.Log("loadSound: " + path.string() + " is larger than " +
                 std::to_string(Mixer::kMaxFileBytes >> 20) + " MB");
        return Loaded::No;
    }
    auto& files = StateOf(in)->files;
    std::error_code error;
    const auto changed = std::filesystem::last_write_time(path, error).time_since_epoch().count();
    const std::string key = path.string() + '\n' + std::to_string(size) + '\n' + std::to_string(changed);
    SoundState::File* decoded = nullptr;
    std::shared_ptr<const PcmSound> sound;
    if (auto it = files.find(key); it != files.end() && (sound = it->second.sound.lock()))
        decoded = &it->second;
    if (!decoded) {
        const std::uint64_t units = Mixer::Mp3DecodeUnits(size);
        if (units > in.GetLimits().actions) {
            host.Log("loadSound: " + path.string() + " is too long to decode in a tick");
            return Loaded::No;
        }
        if (units > in.WorkLeft()) {
            s.loading = path;
            return Loaded::Waits;
        }
        in.Spend(units);
        std::vector<std::uint8_t> bytes(size);
        if (file.ReadExactly(bytes.data(), bytes.size()) != 0) {
            host.Log("loadSound: " + path.string() + " cannot be read");
            return Loaded::No;
        }
        s.bytesLoaded = s.bytesTotal = double(size);
        bool damaged = false;
        if (!OtherFormat(bytes)) sound = Mixer::DecodeMp3(bytes, damaged, host.Budget());
        if (!sound) {
            host.Log("loadSound: " + path.string() + " is not MP3 sound");
            return Loaded::No;
        }
        in.GetHeap().WantCollection();  // sound objects let go of theirs only when collected
        std::erase_if(files, [](const auto& f) { return f.second.sound.expired(); });
        decoded = &(files[key] = SoundState::File{sound, ReadId3(bytes), damaged});
    }
    s.bytesLoaded = s.bytesTotal = double(size);
    s.sound = sound;
    if (decoded->damaged)
        host.Log("loadSound: " + path.string() + " is damaged; it plays as far as it decodes");
    s.source = s.sound.get();
    if (const auto tags = decoded->tags; !tags.empty()) {
        avm1::Object* id3 = in.NewObject(in.protos.object);
        for (const auto& [name, text] : tags)
            in.SetMember(Value(id3), in.Intern(name), Value(in.Str().MakeUtf8(text)));
        in.SetMember(Value(&s), in.Intern("id3"), Value(id3));
        in.CallFromHost(&s, in.Intern("onID3"));
    }
    return Loaded::Yes;
}

void AfterTick(Interp& in) {
    const std::shared_ptr<SoundState> state = StateOf(in);
    RuntimeHost& host = HostOf(in);
    avm1::NativeScope hold(in);
    // Loads asked for during the last tick end now, as local files do in Flash: onLoad
    // comes after the script that asked.
    std::vector<SoundObject*> waiting;
    for (SoundObject* s : std::exchange(state->loads, {})) {
        if (!s->loading) continue;
        const Loaded loaded = Load(in, *s);
        if (loaded == Loaded::Waits) {
            waiting.push_back(s);
            continue;
        }
        const bool ok = loaded == Loaded::Yes;
        if (ok && s->streaming) Play(in, *s, 0, 1);
        const Value args[] = {ok};
        in.CallFromHost(s, in.Intern("onLoad"), args);
    }
    // Asked for again meanwhile, a sound waits once.
    for (SoundObject* s : waiting)
        if (std::find(state->loads.begin(), state->loads.end(), s) == state->loads.end())
            state->loads.push_back(s);
    if (!host.mixer) return;
    for (std::uint64_t tag : host.mixer->TakeFinished()) {
        const auto it = state->playing.find(tag);
        if (it == state->playing.end()) continue;
        SoundObject* s = it->second;
        if (s->sound) s->position = Milliseconds(*s->sound);
        if (host.mixer->Position(tag) < 0) state->playing.erase(it);
        in.CallFromHost(s, in.Intern("onSoundComplete"));
    }
    std::erase_if(state->playing, [&](const auto& e) { return host.mixer->Position(e.first) < 0; });
}

// A method movies before version 6 do not see.
void Since6(Interp& in, avm1::Object* proto, const char* name, avm1::NativeFn fn) {
    in.DefineOwn(proto, in.Intern(name), in.NewNative(fn),
                 avm1::property::kDontEnum | avm1::property::kVersion6);
}

std::shared_ptr<SoundState> StateOf(Interp& in) {
    return std::static_pointer_cast<SoundState>(HostOf(in).sounds);
}

}  // namespace

void InstallSound(Interp& in) {
    avm1::Object* proto = Class(in, "Sound", Construct);
    const Value constructor = in.GetMember(Value(proto), in.N().constructor);
    static_cast<avm1::FunctionObject*>(constructor.o)->allocate = Allocate;

    auto state = std::make_shared<SoundState>();
    HostOf(in).sounds = state;
    in.GetHeap().AddRoots([state](avm1::Tracer& tracer) {
        for (const auto& [tag, s] : state->playing) tracer.Mark(s);
        for (SoundObject* s : state->loads) tracer.Mark(s);
    });
    HostOf(in).afterTick.push_back([&in, state] { AfterTick(in); });

    Method(in, proto, "getVolume", GetVolume);
    Method(in, proto, "setVolume", SetVolume);
    Method(in, proto, "getPan", GetPan);
    Method(in, proto, "setPan", SetPan);
    Method(in, proto, "getTransform", GetTransform);
    Method(in, proto, "setTransform", SetTransformMethod);
    Method(in, proto, "attachSound", AttachSound);
    Method(in, proto, "start", Start);
    Method(in, proto, "stop", Stop);
    Since6(in, proto, "loadSound", LoadSound);
    Since6(in, proto, "getBytesLoaded", GetBytesLoaded);
    Since6(in, proto, "getBytesTotal", GetBytesTotal);
    Since6(in, proto, "getDuration", GetDuration);
    Since6(in, proto, "getPosition", GetPosition);
    // Read-only here as in Flash: a script's value goes nowhere.
    Since6(in, proto, "setDuration", DoesNothing);
    Since6(in, proto, "setPosition", DoesNothing);
}

}  // namespace swfplayer::script
