#pragma once
// The ActionScript 1/2 interpreter (AVM1) of movies up to version 8: values converted as
// the player of the movie's version converts them, the actions our writer emits and the
// common ones of other movies, slash, colon and dot paths, and the movie-clip, Sound,
// Array, String, Math, Key and Mouse objects movies use. Runaway scripts are ended by
// limits (stack, actions per run, call depth and the native stack the calls take, the
// memory scripts hold) with a line in the log, never a hang or a crash.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/swfplayer/script/Avm1Value.h"
#include "platform/swfplayer/display/Runtime.h"

namespace swfplayer::avm1 {

struct Limits {
    std::size_t stack = 10000;  // values on the stack
    // Actions in one tick (its frame scripts, clip events and handlers together) or in the
    // handlers of one input event.
    std::size_t actions = 2000000;
    int calls = 256;               // nested function calls
    std::size_t objects = 500000;  // objects in the arena
    // Bytes of strings, values and objects the scripts hold (objects, the running frames'
    // stacks and registers); measured when what scripts made since the last measurement
    // could take them past it.
    std::size_t memory = 256u << 20;
};

// What scripts ask of the host.
struct Host {
    std::function<void(const std::string& url, const std::string& target, int method)> getUrl;
    std::function<void(const std::string& line)> trace;
    std::function<double()> timeMs;                // getTimer
    std::function<void(bool visible)> showCursor;  // Mouse.hide / show
    std::function<void(int volume)> setVolume;     // global Sound volume 0-100
    std::function<void()> stopSounds;
    std::function<Clip*(int level)> levelRoot;  // "_levelN"; null when the level is empty
};

class Interpreter {
  public:
    Interpreter(Runtime& runtime, Host host);
    ~Interpreter();

    // Runs an action block with clip as its timeline.
    void Run(Clip& clip, Bytes actions);
    // Runs a clip event or button handler the same way.
    void RunHandler(Clip& clip, Bytes actions) { Run(clip, actions); }
    // The scripts that run next, up to the next tick, get a budget of their own (the host
    // calls it for each input event).
    void NewBudget() { budgetTick_ = kNoTick; }

    // Variables by path ("/a/b:name", "a.b.name", "name" on the root, or on from when given);
    // undefined when none.
    Value GetVariable(const std::string& path, Clip* from = nullptr);
    bool HasVariable(const std::string& path, Clip* from = nullptr);
    // The clip a target path names (slash or dot form, from the root); null when none.
    Clip* ResolveTarget(const std::string& path, Clip* from = nullptr);

    std::string ToString(const Value& v);
    double ToNumber(const Value& v);
    // Work on strings (bytes copied or read) costs actions too, one for each 64 bytes, and
    // work on arrays one for each 8 elements: a script cannot make a bounded number of actions
    // do unbounded work. Each throws ScriptAbort when the budget runs out.
    void Work(std::size_t bytes) { Spend(bytes / 64); }
    void WorkOnElements(std::size_t elements) { Spend(elements / 8); }
    void Spend(std::size_t actions) {
        if (actions >= actionsLeft_ && actions) {
            actionsLeft_ = 0;
            throw ScriptAbort{"the script ran too long"};
        }
        actionsLeft_ -= actions;
    }
    // Counts bytes a script made; throws ScriptAbort when the scripts hold more than the
    // memory limit.
    void Charge(std::size_t bytes) {
        charged_ += bytes;
        if (measured_ + charged_ > limits_.memory) Measure();
    }
    // Bytes of strings, values and objects the scripts hold, as the memory limit counts them.
    std::size_t HeldBytes() const;
    // The bounds scripts run within (the host may set narrower ones before scripts run).
    const Limits& GetLimits() const { return limits_; }
    void SetLimits(const Limits& limits) { limits_ = limits; }
    bool ToBoolean(const Value& v);

    // Calls a method or member function of an object with the host's clip context (for
    // listeners and events); nothing when there is none.
    void CallMember(Object* object, const std::string& name, std::vector<Value> args);

    // Input state the Key and Mouse objects and the mouse properties read.
    int lastKey = 0, lastAscii = 0;
    std::vector<bool> keysDown = std::vector<bool>(256, false);
    double mouseX = 0, mouseY = 0;  // stage twips
    int volume = 100;
    std::vector<Object*> keyListeners, mouseListeners;

    Object* ClipObject(DisplayObject& clip);
    Object* NewObject(Object::Kind kind = Object::Plain, Object* proto = nullptr);
    Object* NewArray(std::vector<Value> elements);
    Object* NewArray(ArrayElements elements);
    // An array's elements as text with sep between them (holes and undefined empty).
    std::string Join(const ArrayElements& elements, const std::string& sep);
    Object* NewNative(Native f);
    std::string Key(const std::string& name) const;
    int Version() const { return version_; }
    void Log(const std::string& line);
    Runtime& GetRuntime() { return runtime_; }
    Host& GetHost() { return host_; }

    // Prototypes and globals (set up by the built-ins).
    Object* global = nullptr;
    Object* objectProto = nullptr;
    Object* functionProto = nullptr;
    Object* arrayProto = nullptr;
    Object* clipProto = nullptr;
    Object* soundProto = nullptr;
    Object* stringProto = nullptr;
    Object* numberProto = nullptr;
    Object* booleanProto = nullptr;

    // gotoAndPlay / gotoAndStop with a frame number (from 1) or a label.
    void GotoFrom(Clip* clip, const Value& frame, bool play) { Goto(clip, frame, play, 0); }

    struct Frame;
    Value Call(Object* function, Object* self, std::vector<Value> args, Clip* caller);
    Value GetMember(const Value& object, const std::string& name);
    void SetMember(const Value& object, const std::string& name, Value v);

  private:
    friend struct Frame;
    void Execute(Frame& f);
    std::string Describe(const Value& v);
    Value GetProperty(DisplayObject* d, int index);
    void SetProperty(DisplayObject* d, int index, const Value& v);
    Value GetVar(Frame& f, const std::string& name);
    void SetVar(Frame& f, const std::string& name, Value v);
    Clip* Target(Frame& f);
    DisplayObject* ResolvePath(const std::string& path, Clip* from, bool dots);
    // The root of level N for a case-folded "_levelN"; null for other names and empty levels.
    Clip* Level(const std::string& key);
    bool SplitVariablePath(const std::string& path, std::string& target, std::string& name);
    void Goto(Clip* clip, const Value& frame, bool play, int bias);
    void GetUrl(Frame& f, const std::string& url, const std::string& target, int method);
    void InstallBuiltins();
    void Measure();
    // An object without the arena's caps (clip objects, which the host asks for too).
    Object* MakeObject(Object::Kind kind, Object* proto);
    // Throws ScriptAbort when the native stack left is too small for one more call.
    void CheckNativeStack() const;

    Runtime& runtime_;
    Host host_;
    int version_;
    std::vector<std::unique_ptr<Object>> arena_;
    std::map<std::pair<const Runtime*, std::uint64_t>, Object*> clipObjects_;
    // Starts a budget of actions when a run from outside begins in a new tick.
    void StartRun();
    static constexpr std::uint64_t kNoTick = ~std::uint64_t(0);
    std::size_t actionsLeft_ = 0;
    std::uint64_t budgetTick_ = kNoTick;  // the tick the budget was given for
    int depth_ = 0;
    int joins_ = 0;  // joins running inside each other (arrays holding arrays)
    bool aborted_ = false;
    Limits limits_;
    std::vector<const Frame*> frames_;  // running, the outermost first
    std::size_t charged_ = 0;           // bytes made since the last measurement
    std::size_t measured_ = 0;          // bytes held at the last measurement
};

}  // namespace swfplayer::avm1
