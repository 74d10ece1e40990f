// NetConnection and NetStream: a connection to nothing (connect(null)) and the local FLV
// files a stream plays over it, by the movie clock (each tick moves the stream on by one
// frame's time), with the events Flash tells onStatus, onMetaData and onCuePoint. Any
// other connection is refused: the player reaches no server.
#include "platform/swfplayer/script/media/NetStream.h"

#include <algorithm>
#include <cmath>

#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/media/StreamSound.h"
#include "platform/swfplayer/video/FlvVideoTrack.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

class ConnectionObject final : public avm1::Object {
  public:
    explicit ConnectionObject(avm1::Object* proto) : Object(proto, avm1::ObjectKind::Host) {}
    std::size_t Bytes() const override { return Object::Bytes() + sizeof(*this) - sizeof(Object); }
    bool connected = false;
};

// What a video object attached to a stream shows: the pictures of the file it plays now.
class StreamPictures final : public video::VideoSource {
  public:
    const QImage& Picture() const override {
        static const QImage none;
        return track ? track->Picture() : none;
    }
    std::shared_ptr<video::FlvVideoTrack> track;
};

class StreamObject final : public avm1::Object {
  public:
    explicit StreamObject(avm1::Object* proto) : Object(proto, avm1::ObjectKind::Host) { hooks_ = true; }
    std::size_t Bytes() const override { return Object::Bytes() + sizeof(*this) - sizeof(Object); }
    bool GetOwn(Interp& in, avm1::String* name, Value& out) override;
    bool SetOwn(Interp& in, avm1::String* name, const Value& value) override;

    bool connected = false;
    std::shared_ptr<video::FlvVideoTrack> track;
    std::unique_ptr<StreamSound> sound;  // the file's sound, decoded as it plays
    bool soundRunsOut = false;           // its voice reaches the end of what is decoded
    std::shared_ptr<StreamPictures> pictures = std::make_shared<StreamPictures>();
    double time = 0;  // seconds
    double bufferTime = 0.1;
    double bytes = 0;  // the file's size once open
    bool playing = false, paused = false;
    // Events waiting for the end of the tick (play and seek answer after the script).
    std::vector<std::pair<const char*, const char*>> statuses;  // code, level
    bool notFound = false;
    bool flushed = false;  // Buffer.Flush told: all the file is in the buffer
    std::string fileName;  // for the log
};

struct StreamState {
    std::vector<StreamObject*> streams;  // those playing or with events waiting
};

constexpr std::size_t kMaxStreams = 64;

StreamState& StateOf(Interp& in) {
    return *std::static_pointer_cast<StreamState>(HostOf(in).streams);
}

StreamObject* Stream(const Value& v) {
    return v.IsObject() && v.o->Is(avm1::ObjectKind::Host) ? dynamic_cast<StreamObject*>(v.o) : nullptr;
}

// onStatus of the object; an error it has no handler for goes to System.onStatus.
void Status(Interp& in, avm1::Object* target, const char* code, const char* level) {
    avm1::String* onStatus = in.Intern("onStatus");
    // A setter a script put on Object.prototype runs for the info's members too.
    try {
        avm1::Object* info = in.NewObject(in.protos.object);
        in.SetMember(Value(info), in.Intern("code"), Value(in.Intern(code)));
        in.SetMember(Value(info), in.Intern("level"), Value(in.Intern(level)));
        const Value args[] = {Value(info)};
        const Value handler = in.GetMember(Value(target), onStatus);
        if (handler.IsObject() && handler.o->Is(avm1::ObjectKind::Function)) {
            in.Call(handler, Value(target), args);
        } else if (std::string_view(level) == "error") {
            const Value system = in.GetMember(Value(in.Global()), in.Intern("System"));
            if (system.IsObject()) in.CallFromHost(system.o, onStatus, args);
        }
    } catch (const avm1::ScriptAbort& a) {
        in.Log(a.why);
    } catch (const avm1::ScriptThrow&) {
    }
}

void Track(Interp& in, StreamObject* s) {
    auto& streams = StateOf(in).streams;
    if (std::find(streams.begin(), streams.end(), s) != streams.end()) return;
    if (streams.size() >= kMaxStreams) {
        HostOf(in).Log("NetStream: more than 64 streams play at once; this one stays still");
        return;
    }
    streams.push_back(s);
}

// Seconds of the stream a tick moves it on by: one frame of the movie.
double TickSeconds(Interp& in) {
    Runtime* level0 = HostOf(in).LevelRuntime(0);
    return level0 ? 1 / std::max(double(level0->GetMovie().frameRate), 0.01) : 0;
}

void StopSound(Interp& in, StreamObject& s) {
    if (Mixer* mixer = HostOf(in).mixer; mixer && s.sound)
        mixer->Stop([&](const void* source, DisplayObject*) { return source == s.sound.get(); });
}

// The stream's sound kept going from its time, decoded ahead of it, or silent. restart: its
// voice starts again at the stream's time (after play, seek, pause). Each tick comes here
// before the stream moves on, where its voice stands when the tick's sound is mixed.
// What went wrong reading or decoding the file's video, once each.
void LogTrackNotes(Interp& in, StreamObject& s) {
    if (!s.track) return;
    for (const std::string& line : s.track->TakeNewNotes())
        HostOf(in).Log("NetStream: " + s.fileName + ": " + line);
}

void FollowSound(Interp& in, StreamObject& s, bool restart) {
    Mixer* mixer = HostOf(in).mixer;
    if (!mixer || !s.sound) return;
    const bool audible = s.playing && !s.paused;
    if (restart || !audible) StopSound(in, s);
    if (!audible) return;
    s.sound->DecodeTo(s.time + std::max(StreamSound::kAheadSeconds, 2 * TickSeconds(in)));
    ChargeSound(s.sound->Sound(), HostOf(in).Budget());
    if (!mixer->Extend(s.sound.get())) {
        // None plays. One that ran out where packets were missing starts again as they come;
        // one stopped otherwise (stopAllSounds) stays stopped, as when the sound was decoded
        // whole. Started where the stream is, never from the sound's beginning.
        const auto offset = s.sound->Offset(s.time);
        if (!(restart || s.soundRunsOut) || !offset) return;
        mixer->StartSound(s.sound->Sound(), *offset, 1, nullptr, 0, s.sound.get());
    }
    s.soundRunsOut = s.sound->End() < s.time + TickSeconds(in) + 0.05;
}

// --- NetConnection ---

avm1::Object* AllocateConnection(Interp& in, avm1::Object* proto) {
    return in.GetHeap().Make<ConnectionObject>(proto);
}

Value ConstructConnection(Interp& in, Value self, Args) {
    if (self.IsObject()) in.SetMember(self, in.Intern("isConnected"), false);
    return {};
}

Value Connect(Interp& in, Value self, Args args) {
    auto* c = self.IsObject() ? dynamic_cast<ConnectionObject*>(self.o) : nullptr;
    if (!c) return {};
    const Value to = Arg(args, 0);
    c->connected = to.IsNull();
    in.SetMember(self, in.Intern("isConnected"), c->connected);
    in.SetMember(self, in.Intern("uri"), Value(in.ToString(to)));
    if (c->connected) {
        Status(in, c, "NetConnection.Connect.Success", "status");
        return {};
    }
    HostOf(in).Log("NetConnection.connect: " + in.ToString(to)->ToUtf8() +
                   " refused: the player connects to no server");
    Status(in, c, "NetConnection.Connect.Failed", "error");
    return false;
}

// A connection to nothing closes at once and says so.
Value CloseConnection(Interp& in, Value self, Args) {
    auto* c = self.IsObject() ? dynamic_cast<ConnectionObject*>(self.o) : nullptr;
    if (!c) return {};
    in.SetMember(self, in.Intern("isConnected"), false);
    if (!c->connected) return {};
    c->connected = false;
    Status(in, c, "NetConnection.Connect.Closed", "status");
    return {};
}

// A server's remote calls and headers: there is no server to take them.
Value NoServer(Interp&, Value, Args) {
    return {};
}

// --- NetStream ---

avm1::Object* AllocateStream(Interp& in, avm1::Object* proto) {
    return in.GetHeap().Make<StreamObject>(proto);
}

Value ConstructStream(Interp&, Value self, Args args) {
    StreamObject* s = Stream(self);
    const Value c = Arg(args, 0);
    auto* connection = c.IsObject() ? dynamic_cast<ConnectionObject*>(c.o) : nullptr;
    if (s) s->connected = connection && connection->connected;
    return {};
}

Value Play(Interp& in, Value self, Args args) {
    StreamObject* s = Stream(self);
    if (!s || !s->connected) return {};
    RuntimeHost& host = HostOf(in);
    const std::string url = in.ToString(Arg(args, 0))->ToUtf8();
    StopSound(in, *s);
    s->sound.reset();
    s->track.reset();
    s->time = 0;
    s->bytes = 0;
    s->playing = s->paused = false;
    s->statuses.clear();
    const auto path = host.localFile ? host.localFile(url) : std::nullopt;
    std::string error;
    if (path) s->track = video::FlvVideoTrack::Open(*path, error, host.Budget());
    s->pictures->track = s->track;
    if (!s->track) {
        if (path) host.Log("NetStream.play: " + url + ": " + error);
        s->statuses.emplace_back("NetStream.Play.StreamNotFound", "error");
    } else {
        std::error_code ec;
        s->bytes = double(std::filesystem::file_size(*path, ec));
        s->playing = true;
        const std::string name = path->filename().string();
        s->fileName = name;
        s->sound = StreamSound::Open(*path, [&host, name](const std::string& line) {
            host.Log("NetStream.play: " + name + ": " + line);
        });
        FollowSound(in, *s, true);
        s->statuses.emplace_back("NetStream.Play.Start", "status");
        // A file shorter than the buffer never fills it: the buffer is flushed instead.
        s->flushed = s->track->Reader().Duration() < s->bufferTime;
        s->statuses.emplace_back(s->flushed ? "NetStream.Buffer.Flush" : "NetStream.Buffer.Full", "status");
    }
    Track(in, s);
    return {};
}

Value Pause(Interp& in, Value self, Args args) {
    StreamObject* s = Stream(self);
    if (!s || !s->track) return {};
    s->paused = args.empty() || args[0].IsUndefined() ? !s->paused : in.ToBoolean(args[0]);
    FollowSound(in, *s, true);
    return {};
}

Value Seek(Interp& in, Value self, Args args) {
    StreamObject* s = Stream(self);
    if (!s || !s->track) return {};
    double to = in.ToNumber(Arg(args, 0));
    if (std::isnan(to) || to < 0) to = 0;
    const double duration = s->track->Reader().Duration();
    if (to > duration) {
        s->statuses.emplace_back("NetStream.Seek.InvalidTime", "error");
        to = duration;
    }
    s->time = s->track->Seek(std::uint32_t(std::min(to * 1000, 4e9))) / 1000.0;
    LogTrackNotes(in, *s);
    s->playing = true;
    s->flushed = false;
    if (s->sound) s->sound->Seek(s->time);
    FollowSound(in, *s, true);
    s->statuses.emplace_back("NetStream.Seek.Notify", "status");
    Track(in, s);
    return {};
}

Value Close(Interp& in, Value self, Args) {
    StreamObject* s = Stream(self);
    if (!s) return {};
    StopSound(in, *s);
    s->sound.reset();
    s->track.reset();
    s->pictures->track.reset();
    s->time = 0;
    s->bytes = 0;
    s->playing = s->paused = false;
    s->statuses.clear();
    return {};
}

Value SetBufferTime(Interp& in, Value self, Args args) {
    StreamObject* s = Stream(self);
    const double t = in.ToNumber(Arg(args, 0));
    if (s && !std::isnan(t)) s->bufferTime = std::max(t, 0.0);
    return {};
}

bool StreamObject::GetOwn(Interp& in, avm1::String* name, Value& out) {
    const std::string n = name->ToUtf8();
    const double left = track ? std::max(track->Reader().Duration() - time, 0.0) : 0;
    if (NameIs(in, n, "time"))
        out = time;
    else if (NameIs(in, n, "bufferTime"))
        out = bufferTime;
    else if (NameIs(in, n, "bufferLength"))
        out = playing ? std::min(bufferTime, left) : 0.0;
    else if (NameIs(in, n, "bytesLoaded") || NameIs(in, n, "bytesTotal"))
        out = bytes;
    else if (NameIs(in, n, "currentFps"))
        out = 0.0;
    else
        return false;
    return true;
}

bool StreamObject::SetOwn(Interp& in, avm1::String* name, const Value&) {
    const std::string n = name->ToUtf8();
    return NameIs(in, n, "time") || NameIs(in, n, "bufferTime") || NameIs(in, n, "bufferLength") ||
           NameIs(in, n, "bytesLoaded") || NameIs(in, n, "bytesTotal") || NameIs(in, n, "currentFps");
}

// An AMF0 value as a script value (objects and arrays made afresh).
Value ScriptValue(Interp& in, const video::Amf0Value& v) {
    using Type = video::Amf0Value::Type;
    switch (v.type) {
        case Type::Number:
            return v.number;
        case Type::Date: {  // a Date object, as Flash makes it
            const Value time(v.number);
            return in.Construct(in.GetMember(Value(in.Global()), in.Intern("Date")), std::span(&time, 1));
        }
        case Type::Boolean:
            return v.boolean;
        case Type::String:
            return Value(in.Str().MakeUtf8(v.string));
        case Type::Null:
            return Value::Null();
        case Type::Undefined:
            return {};
        case Type::Array: {
            avm1::ArrayObject* a = in.NewArray();
            for (const auto& e : v.elements) a->Push(in, ScriptValue(in, e));
            return Value(static_cast<avm1::Object*>(a));
        }
        case Type::Object: {
            avm1::Object* o = in.NewObject(in.protos.object);
            for (const auto& [name, value] : v.properties)
                in.SetMember(Value(o), in.Str().Intern(in.Str().MakeUtf8(name)), ScriptValue(in, value));
            return Value(o);
        }
    }
    return {};
}

// A script tag's call: its handler's name and argument.
void RunScriptTag(Interp& in, StreamObject& s, const video::FlvTag& tag) {
    video::Amf0Reader reader(tag.data);
    const auto name = reader.Next();
    const auto value = reader.Next();
    if (!name || name->type != video::Amf0Value::Type::String || !value) return;
    const Value args[] = {ScriptValue(in, *value)};
    in.CallFromHost(&s, in.Str().Intern(in.Str().MakeUtf8(name->string)), args);
}

void AfterTick(Interp& in) {
    StreamState& state = StateOf(in);
    const double step = TickSeconds(in);
    avm1::NativeScope hold(in);
    for (StreamObject* s : std::vector<StreamObject*>(state.streams)) {
        for (const auto& [code, level] : std::exchange(s->statuses, {})) Status(in, s, code, level);
        if (!s->track || !s->playing) continue;
        const std::uint32_t ms = std::uint32_t(std::min(s->time * 1000, 4e9));
        s->track->AdvanceTo(ms);
        LogTrackNotes(in, *s);
        for (const video::FlvTag& tag : s->track->TakeScripts(ms)) RunScriptTag(in, *s, tag);
        if (!s->track || !s->playing) continue;  // a handler closed it
        if (s->track->Ended() && s->time >= s->track->Reader().Duration()) {
            s->playing = false;
            if (!std::exchange(s->flushed, true)) Status(in, s, "NetStream.Buffer.Flush", "status");
            Status(in, s, "NetStream.Play.Stop", "status");
            // The buffer runs dry after the last picture has shown: a tick later.
            s->statuses.emplace_back("NetStream.Buffer.Empty", "status");
            continue;
        }
        FollowSound(in, *s, false);
        if (!s->paused) s->time = std::min(s->time + step, s->track->Reader().Duration());
    }
    std::erase_if(state.streams, [](StreamObject* s) { return !s->playing && s->statuses.empty(); });
}

}  // namespace

std::shared_ptr<const video::VideoSource> PicturesOf(avm1::Object* object) {
    auto* s = object && object->Is(avm1::ObjectKind::Host) ? dynamic_cast<StreamObject*>(object) : nullptr;
    return s ? s->pictures : nullptr;
}

void InstallNetStream(Interp& in) {
    avm1::Object* connection = Class(in, "NetConnection", ConstructConnection);
    static_cast<avm1::FunctionObject*>(in.GetMember(Value(connection), in.N().constructor).o)->allocate =
        AllocateConnection;
    Method(in, connection, "connect", Connect);
    Method(in, connection, "close", CloseConnection);
    Method(in, connection, "call", NoServer);
    Method(in, connection, "addHeader", NoServer);

    avm1::Object* stream = Class(in, "NetStream", ConstructStream);
    static_cast<avm1::FunctionObject*>(in.GetMember(Value(stream), in.N().constructor).o)->allocate =
        AllocateStream;
    Method(in, stream, "play", Play);
    Method(in, stream, "pause", Pause);
    Method(in, stream, "seek", Seek);
    Method(in, stream, "close", Close);
    Method(in, stream, "setBufferTime", SetBufferTime);

    auto state = std::make_shared<StreamState>();
    HostOf(in).streams = state;
    in.GetHeap().AddRoots([state](avm1::Tracer& tracer) {
        for (StreamObject* s : state->streams) tracer.Mark(s);
    });
    HostOf(in).afterTick.push_back([&in] { AfterTick(in); });
}

}  // namespace swfplayer::script
