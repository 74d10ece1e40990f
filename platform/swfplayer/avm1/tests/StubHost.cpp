/*
 * Stands in for the player around the interpreter: timeline, sprite, drag and URL requests are
 * written as text lines to calls, which tests compare in order, and questions get fixed answers.
 * Attach has to come before any script runs, because it makes the root clip and keeps the
 * interpreter that later answers need for their strings. A script's use of a name such as _alpha
 * on that clip is turned into a number and passed to GetProperty or SetProperty, where a stored
 * value wins over the default. Scripts for call() come from frameScripts, which the test fills.
 */
#include "platform/swfplayer/avm1/tests/StubHost.h"

#include <iterator>

#include "platform/swfplayer/avm1/Interp.h"

namespace swfplayer::avm1 {

namespace {

// A name's position here is the property number Index returns, so the order matters: "_alpha" is
// 6.
constexpr const char* kPropertyNames[] = {
    "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
    "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
    "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "_quality",      "_xmouse",
    "_ymouse"};

// The root timeline: its numbered properties answer by name too.
class StubClip final : public Object {
  public:
    StubClip(Object* proto, StubHost& host) : Object(proto, ObjectKind::Clip), host_(host) { hooks_ = true; }
    // False means the name is not one of the numbered properties, and out is left as it was.
    bool GetOwn(Interp&, String* name, Value& out) override {
        const int i = Index(name);
        if (i < 0) return false;
        out = host_.GetProperty(this, i);
        return true;
    }
    bool SetOwn(Interp&, String* name, const Value& value) override {
        const int i = Index(name);
        if (i < 0) return false;
        host_.SetProperty(this, i, value);
        return true;
    }

  private:
    // Returns -1 for a name not in the table. Case is ignored for ASCII letters, so "_XScale"
    // gives 2. The Empty test must come first, as At(0) needs a unit to read.
    static int Index(String* name) {
        if (name->Empty() || name->At(0) != u'_') return -1;
        std::string lower = name->ToAscii();
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        for (int i = 0; i < static_cast<int>(std::size(kPropertyNames)); ++i)
            if (lower == kPropertyNames[i]) return i;
        return -1;
    }
    // A plain reference, so the host must outlive the clip; the tests declare the host before the
    // interpreter for that.
    StubHost& host_;
};

}  // namespace

StubHost::StubHost() : start_(std::chrono::steady_clock::now()) {}

void StubHost::Attach(Interp& in) {
    in_ = &in;
    root_ = in.GetHeap().Make<StubClip>(in.protos.object, *this);
    // The callback captures this, so the host must neither move nor go away while the heap can
    // still collect. Stored property values are marked too, since a script may have assigned a
    // string or object that nothing else holds.
    in.GetHeap().AddRoots([this](Tracer& tracer) {
        tracer.Mark(root_);
        for (const auto& [index, value] : properties_) tracer.Mark(value);
    });
}

// The stub's root has no children.
Object* StubHost::Child(Object*, String*) {
    return nullptr;
}

Object* StubHost::Root(Object*) {
    return root_;
}

Object* StubHost::Parent(Object*) {
    return nullptr;
}

Object* StubHost::Level(int n) {
    return n == 0 ? root_ : nullptr;
}

String* StubHost::TargetPath(Object* clip) {
    return clip == root_ ? in_->Intern("_level0") : nullptr;
}

// A clip other than the root reads as undefined. For the root, _alpha is 100 until a script sets
// it, and then whatever was set, of any type.
Value StubHost::GetProperty(Object* clip, int index) {
    if (clip != root_) return Value();
    if (auto it = properties_.find(index); it != properties_.end()) return it->second;
    switch (index) {
        case 2:  // _xscale
        case 3:  // _yscale
        case 6:  // _alpha
            return Value(100);
        case 4:   // _currentframe
        case 5:   // _totalframes
        case 12:  // _framesloaded
        case 14:  // _highquality
            return Value(1);
        case 7:  // _visible
            return Value(true);
        case 11:  // _target
            return Value(in_->Intern("/"));
        case 13:  // _name
            return Value(in_->Str().Empty());
        case 15:  // _url
            return Value(in_->Intern("file:///stub.swf"));
        case 19:  // _quality
            return Value(in_->Intern("HIGH"));
        case 18:  // _soundbuftime
            return Value(5);
        default:
            return Value(0);
    }
}

void StubHost::SetProperty(Object* clip, int index, const Value& value) {
    if (clip == root_) properties_[index] = value;
}

// Frames arrive counted from 0: a script's gotoAndStop(3) is recorded as "gotoFrame 2 stop".
void StubHost::GotoFrame(Object*, int frame, bool play) {
    calls.push_back("gotoFrame " + std::to_string(frame) + (play ? " play" : " stop"));
}

bool StubHost::GotoLabel(Object*, String* label, bool play) {
    calls.push_back("gotoLabel " + label->ToUtf8() + (play ? " play" : " stop"));
    return false;
}

void StubHost::Play(Object*) {
    calls.push_back("play");
}

void StubHost::Stop(Object*) {
    calls.push_back("stop");
}

void StubHost::NextFrame(Object*) {
    calls.push_back("nextFrame");
}

void StubHost::PrevFrame(Object*) {
    calls.push_back("prevFrame");
}

// Counted from 0, unlike the _currentframe property, which reads 1 for the same frame.
int StubHost::CurrentFrame(Object*) {
    return 0;
}

// Only the first frame counts as loaded, so a test can take both ways through a wait: frame 0 goes
// on, frame 5 skips.
bool StubHost::FrameLoaded(Object*, int frame) {
    return frame == 0;
}

FrameScripts StubHost::ScriptsOf(Object* clip, const Value& frame) {
    FrameScripts scripts;
    if (clip != root_) return scripts;
    scripts.version = frameScriptsVersion;
    // Numbers are cut to whole ones and written as text, so call(3) and call('3') find the same
    // entry. A key with no entry gives no blocks, and the call does nothing.
    const std::string key = frame.IsString()   ? frame.s->ToUtf8()
                            : frame.IsNumber() ? std::to_string(static_cast<long long>(frame.n))
                                               : std::string();
    if (auto it = frameScripts.find(key); it != frameScripts.end()) scripts.blocks.push_back(it->second);
    return scripts;
}

// The depth is recorded as it arrives, already shifted by 16384: a script's 5 shows as 16389.
void StubHost::CloneSprite(Object*, String* name, int depth) {
    calls.push_back("cloneSprite " + name->ToUtf8() + " " + std::to_string(depth));
}

void StubHost::RemoveSprite(Object*) {
    calls.push_back("removeSprite");
}

// A null rect means a drag without bounds; only its presence is recorded, not its numbers.
void StubHost::StartDrag(Object*, bool lockCenter, const double* rect) {
    calls.push_back(std::string("startDrag") + (lockCenter ? " center" : "") + (rect ? " rect" : ""));
}

void StubHost::EndDrag() {
    calls.push_back("endDrag");
}

void StubHost::GetUrl(const UrlRequest& request) {
    calls.push_back("getURL " + request.url + " " + request.target + " " + std::to_string(request.method));
}

void StubHost::FsCommand(const std::string& command, const std::string& args) {
    calls.push_back("fscommand " + command + " " + args);
}

// Whole milliseconds since the host was constructed, not since Attach, on a clock that never runs
// backwards.
double StubHost::Timer() {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
            .count());
}

double StubHost::Random() {
    // xorshift64*: the same numbers in every run.
    seed_ ^= seed_ >> 12;
    seed_ ^= seed_ << 25;
    seed_ ^= seed_ >> 27;
    // The product is not stored back, so seed_ follows the shifts alone and must never be 0, which
    // they would leave at 0. Shifting by 11 keeps the top 53 bits, and dividing by 2^53 gives a
    // result from 0 up to but not including 1.
    return static_cast<double>((seed_ * 0x2545F4914F6CDD1DULL) >> 11) / 9007199254740992.0;
}

}  // namespace swfplayer::avm1
