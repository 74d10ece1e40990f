#pragma once
// The ActionScript 1 and 2 engine (AVM1) of movies of versions 1 to 8. One interpreter
// serves a movie and the movies in levels above it: one heap, one set of globals. Code
// runs with the version of the movie that holds it (a function with the version of the
// movie that defined it): conversions, operators and the case of names follow it.
//
// Bounds end a running block with a line in the log, never a hang or a crash: the operand
// stack, the actions of a tick (work on long strings, sorts and joins counts by its size),
// call depth, the native stack the calls take, and the memory the scripts hold: at every
// allocation, after a collection where one can run first (between actions).
//
// For natives (see Native.h): values a native holds in locals stay alive while it runs,
// even when it calls back into scripts, because no collection runs while any native is on
// the stack (apart from Function.call and apply, which hold nothing of their own).

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/WorkCheckpoint.h"
#include "platform/swfplayer/avm1/Array.h"
#include "platform/swfplayer/avm1/Code.h"
#include "platform/swfplayer/avm1/DisplayHost.h"
#include "platform/swfplayer/avm1/Errors.h"
#include "platform/swfplayer/avm1/Function.h"
#include "platform/swfplayer/avm1/Heap.h"
#include "platform/swfplayer/avm1/Object.h"
#include "platform/swfplayer/avm1/String.h"
#include "platform/swfplayer/avm1/Value.h"

namespace swfplayer::avm1 {

struct Limits {
    std::size_t stack = 65536;  // values on the operand stack, every frame together
    // Action units in one tick (its frame scripts, events and handlers together): they
    // stand for the fifteen seconds after which Flash Player offers to stop a script, and
    // take a few here (a loop of a million ordinary iterations uses under half of them).
    std::uint64_t actions = 100000000;
    int calls = 256;                  // nested calls
    std::size_t memory = 256u << 20;  // bytes the scripts may hold
    // The processor time a budget may take, in nanoseconds: a backstop behind the actions,
    // for work charged below its cost. 0: Time() derives it from the actions.
    std::int64_t time = 0;
    // The ScriptLimits tag: its recursion depth, and its timeout scaling the actions.
    void Apply(int maxRecursion, int timeoutSeconds);

    // Processor nanoseconds an action unit may take before the clock stops a budget: twice a
    // plain loop's (kPlainActionNanoseconds: 14 measured on a quiet development machine,
    // 24 to 28 with every core busy), for a machine half as fast. Work is charged at about
    // what it costs against the plain loop, so that the clock is a backstop for what is not:
    // the default budget is allowed 4 seconds, which a tick reaches only past seven tenths
    // of its units on a busy machine half as fast (a whole second of Flash's script time,
    // a fifteenth of them, takes a tenth of that).
    static constexpr double kPlainActionNanoseconds = 20;
    static constexpr double kAllowedActionNanoseconds = 2 * kPlainActionNanoseconds;
    // The least a budget is allowed: a narrowed budget's one-time costs (a font's first
    // glyphs, the first layout of a field) take this much.
    static constexpr std::int64_t kLeastTime = 1'000'000'000;
    std::int64_t Time() const {
        if (time > 0) return time;
        const double derived = double(actions) * kAllowedActionNanoseconds;
        return derived < 1e18 ? std::max(kLeastTime, static_cast<std::int64_t>(derived)) : INT64_MAX;
    }
};

// Interned names the engine looks for.
struct Names {
    String *this_, *global, *root, *parent, *level, *arguments, *callee, *caller, *prototype, *proto,
        *constructor, *ctor, *length, *toString, *valueOf, *resolve, *super, *empty, *undefined, *null,
        *true_, *false_, *nan, *infinity, *minusInfinity, *object, *function, *movieclip, *number, *boolean,
        *string, *error, *message, *name, *objectClass, *functionClass, *stringClass;
};

// The links a lookup follows up a prototype chain (a circular one too): Flash Player stops
// the script at the next, as at too deep a recursion.
constexpr int kMaxProtoChain = 256;

class Interp {
  public:
    Interp(DisplayHost& host, Limits limits = {});
    ~Interp();
    Interp(const Interp&) = delete;
    Interp& operator=(const Interp&) = delete;

    Heap& GetHeap() { return heap_; }
    Strings& Str() { return strings_; }
    const Names& N() const { return names_; }
    DisplayHost& Host() { return host_; }
    const Limits& GetLimits() const { return limits_; }
    // The operand stack keeps the size it was made with: a larger one asked for here stays
    // at that size.
    void SetLimits(const Limits& limits) {
        limits_ = limits;
        limits_.stack = std::min(limits.stack, stackCapacity_);
        heap_.SetLimit(limits_.memory, [this] { OverLimit(); });
    }

    // The globals and the prototypes the engine itself needs (set up by the built-ins).
    Object* Global() const { return global_; }
    struct Prototypes {
        Object *object = nullptr, *function = nullptr, *array = nullptr, *string = nullptr, *number = nullptr,
               *boolean = nullptr;
        // The String constructor as installed: while _global.String is still it, a string's
        // members come from its prototype without a String made.
        Object* stringConstructor = nullptr;
    };
    Prototypes protos;

    // --- running code (from the host) ---

    // Runs an action block on a timeline; a bound reached or an uncaught exception ends it
    // with a line in the log.
    void RunBlock(Object* timeline, std::span<const std::uint8_t> actions, int version);
    // Calls a method or member function (events, listeners) with the same logging; nothing
    // when the member is not a function.
    void CallFromHost(Object* object, String* name, std::span<const Value> args = {});
    // Scripts that run next, up to the next tick, get a budget of their own (each input
    // event does).
    void NewBudget() { budgetTick_ = kNoTick; }
    // Starts the tick's budget if this is a new tick (the host's tick counter), less what
    // the work before it owes (see Spend).
    void StartTick(std::uint64_t tick);
    // Whether the budget running now is spent (by the scripts, by work for the tick, or
    // owed before it began): what is left of the tick's work may be skipped.
    bool Spent() const { return actionsLeft_ == 0; }
    // What watches the scripts besides their bounds: the program's stop flag (set from a
    // signal handler or another thread when it is ending), and the processor time of a
    // budget, allowed Limits::Time() as each budget starts. The action loop and Work look at
    // it every kPollEvery actions or counts of work: a script ends when the flag is set ("the
    // player is stopping"), or past its time ("the script ran too long", the budget spent),
    // and so does every script after it. The interpreter's own unless the host gives one
    // (which must outlive it); a host that pauses it between its calls keeps the time of
    // other work off the budget.
    void SetWatch(platform::WorkWatch* watch) { watch_ = watch ? watch : &ownWatch_; }
    platform::WorkWatch& Watch() { return *watch_; }
    void SetStopFlag(const std::atomic<bool>* flag) { watch_->SetStopFlag(flag); }
    static constexpr int kPollEvery = 4096;
    // Whether a script, or a native or getter the host called, is running now.
    bool Running() const { return top_ != nullptr || depth_ > 0; }
    // Ends what runs as the watch ends it (throws ScriptAbort): for long work of natives that
    // looks at the watch itself (platform::Checkpoint).
    [[noreturn]] void EndScript(platform::WorkEnd why);
    // A safe point between ticks: collects when the heap asks for it.
    void CollectIfWanted();
    // Whether the scripts held more than their memory at the last collection: every script
    // they run stops at its first allocation.
    bool HoldsTooMuch() const { return heap_.LiveBytes() > limits_.memory; }
    // The version of code running now (the host's default between scripts).
    int Version() const { return version_; }
    void SetDefaultVersion(int version) { defaultVersion_ = version_ = version; }

    // Variables by path from a timeline ("a/b:c", "a.b.c", "c"), as the host's readers
    // and text fields bound to variables name them; undefined when none.
    Value GetVariable(Object* timeline, String* path);
    bool HasVariable(Object* timeline, String* path);

    // --- for natives and the host ---

    // Calls a function value; throws ScriptThrow and ScriptAbort through.
    Value Call(const Value& function, const Value& self, std::span<const Value> args);
    // `new` on a constructor value (undefined when a native constructor returns null).
    Value Construct(const Value& constructor, std::span<const Value> args);
    Value CallMethod(const Value& object, String* name, std::span<const Value> args);

    Value GetMember(const Value& object, String* name);
    void SetMember(const Value& object, String* name, const Value& value);
    bool DeleteMember(Object* object, String* name);
    // Own or inherited, as `in` and scope lookups see it; out holds the value when found.
    bool FindMember(Object* object, String* name, Value& out);
    bool HasOwnMember(Object* object, String* name);
    // Names for..in lists: own enumerable properties, then the prototypes', each once.
    std::vector<String*> EnumerableNames(Object* object);
    // Defines or replaces an own property, what it holds and its flags (for built-ins).
    void DefineOwn(Object* object, String* name, const Slot& slot, std::uint16_t flags = 0);
    void DefineOwn(Object* object, String* name, const Value& value, std::uint16_t flags = 0) {
        DefineOwn(object, name, Slot(value), flags);
    }
    // Reads or writes through an accessor's getter or setter with self as `this`. Past the
    // depth accessors and watchers may run inside each other, a get gives undefined and a
    // set does nothing.
    Value CallGetter(const Accessor* pair, const Value& self);
    void CallSetter(const Accessor* pair, const Value& self, const Value& value);
    Property* FindOwn(Object* object, String* name);
    // hasOwnProperty: the object's own property whatever the version (but bit 0x100).
    bool HasOwnProperty(Object* object, String* name);
    // The prototype link as lookups of this version follow it: version bits on __proto__
    // cut it in versions 5 (any of them) and 6 (version 7's).
    Object* Link(const Object* o) const {
        static constexpr std::uint16_t kCut[] = {0x3480, 0x400, 0, 0, 0};
        return (o->ProtoFlags() & kCut[VersionIndex()]) ? nullptr : o->Proto();
    }
    // The link as for..in and isPrototypeOf follow it: each version minds the bit of the
    // version above it too.
    Object* ListingLink(const Object* o) const {
        static constexpr std::uint16_t kCut[] = {0x3480, 0x400, 0x1000, 0x2000, 0x4000};
        return (o->ProtoFlags() & kCut[VersionIndex()]) ? nullptr : o->Proto();
    }
    bool CaseSensitive() const { return version_ >= 7; }
    // One name: the same interned string, or (before SWF 7) the same but for case.
    bool SameName(const String* a, const String* b) const {
        return a == b || (!CaseSensitive() && a->Folded() && a->Folded() == b->Folded());
    }

    // Conversions by the version of the running code.
    double ToNumber(const Value& v);
    String* ToString(const Value& v);
    bool ToBoolean(const Value& v);
    enum class Hint { None, Number, String };
    // An object's valueOf (toString for Hint::String, and for a Date from version 6 with
    // no hint): undefined when it has no such method, the object itself when the method
    // gives an object. Clips and other display objects stay themselves.
    Value ToPrimitive(const Value& v, Hint hint = Hint::None);
    // The object a value calls methods on (a String, Number or Boolean object for a
    // primitive); null for undefined and null.
    Object* ToObject(const Value& v);
    double ToInteger(const Value& v);
    std::int32_t ToInt32(const Value& v);
    std::uint32_t ToUint32(const Value& v);
    // What "" + v makes of a value: an object's valueOf asked first, as for any primitive.
    String* JoinedText(const Value& v) { return ToString(ToPrimitive(v)); }
    // What trace prints for a value (undefined is "undefined" in every version).
    String* TraceText(const Value& v);
    String* NumberToString(double n);
    // A name for a value used as a property key.
    String* Key(const Value& v);
    String* Intern(std::string_view ascii) { return strings_.InternLatin1(ascii); }

    Object* NewObject(Object* proto = nullptr);
    ArrayObject* NewArray(std::span<const Value> elements = {});
    FunctionObject* NewNative(NativeFn fn, std::int32_t data = 0);
    // An object as {} makes it: its __proto__ is what _global.Object.prototype holds now.
    Object* NewScriptObject();
    // _global[className].prototype as it is now (undefined when there is none).
    Value ClassPrototype(String* className);
    // The constructor every native function's own `constructor` names (set once Function
    // is installed).
    void SetFunctionConstructor(Object* ctor) { functionCtor_ = ctor; }
    static constexpr std::uint16_t kHiddenPermanent = property::kDontEnum | property::kDontDelete;
    // The data word of the native running now.
    std::int32_t NativeData() const { return nativeData_; }
    // The object the native constructor running now makes its own: the one `new` made, or
    // this of a super() call; null when the native was called as a function.
    Object* Constructing() const { return constructing_; }

    // Throws a value as a script's throw does.
    [[noreturn]] void Throw(const Value& value);
    // Counts work against the action budget (one unit per action; natives count their
    // work in units too, and what the strings did since is added) and aborts the script
    // when it runs out or the stop flag is set.
    void Work(std::uint64_t units) {
        units += strings_.TakeWork();
        if (units >= actionsLeft_) {
            actionsLeft_ = 0;
            throw ScriptAbort{"the script ran too long"};
        }
        actionsLeft_ -= units;
        // Much work at once is worth a look at the watch before it is done.
        if (--pollIn_ == 0 || units >= kPollEvery) Poll();
    }
    // Counts work done for the tick where it cannot be stopped, by a script or outside
    // any (objects placed, made and taken away, clip events sent, text laid out as a script
    // changes or measures a field or as it is drawn): a running script stops at its next
    // action or native work once the budget is spent. What passes the budget is owed, and
    // the budgets of the ticks after pay it first.
    void Spend(std::uint64_t units) {
        const std::uint64_t paid = std::min(units, actionsLeft_);
        actionsLeft_ -= paid;
        owed_ = std::min(owed_ + (units - paid), kMostOwed);
    }
    // Counts what the strings did (Strings::TakeWork) when it comes to a unit or more: after
    // work on strings a movie may make long, where no other work is counted.
    void ChargeStrings() {
        if (const std::uint64_t units = strings_.TakeWork()) Work(units);
    }
    // Strings ordered and told equal, the units walked counted as work.
    int CompareStrings(const String& a, const String& b) {
        const int c = strings_.Compare(a, b);
        ChargeStrings();
        return c;
    }
    bool SameStrings(const String& a, const String& b) {
        const bool same = strings_.Same(a, b);
        ChargeStrings();
        return same;
    }
    // A part of a string, its copy counted as work.
    String* Substring(String* s, std::uint32_t begin, std::uint32_t length) {
        String* part = strings_.Substring(s, begin, length);
        ChargeStrings();
        return part;
    }
    // An object's watches looked through (their names compared) for a unit of work.
    static constexpr std::size_t kWatchesPerUnit = 16;
    // What the running script may still spend: natives bound work they can only count as it
    // goes by it.
    std::uint64_t WorkLeft() const { return actionsLeft_; }
    bool StopRequested() const { return watch_->StopRequested(); }
    static constexpr const char* kStopping = "the player is stopping";
    // Memory a native took for cells' storage outside the heap's own charge.
    void Charge(std::size_t bytes) { heap_.Charge(bytes); }
    void Log(const std::string& line) { host_.Log(line); }

    // The clip objects' class and property hooks need the timeline running now.
    Object* CurrentTarget() const;
    Object* CurrentThis() const;

  private:
    int VersionIndex() const { return version_ <= 5 ? 0 : version_ >= 9 ? 4 : version_ - 5; }
    struct Frame;
    friend struct Frame;
    friend class NativeScope;

    static constexpr std::uint64_t kNoTick = ~std::uint64_t(0);
    // Values one action pushes for a unit of work, and an action's values that count as the
    // action alone: past them an element an array literal, an object literal or a call's
    // arguments take is a unit each.
    static constexpr std::uint32_t kPushedPerUnit = 16;
    static constexpr std::size_t kFewValues = 16;
    // Past this much owed, counting is of no use (and cannot wrap).
    static constexpr std::uint64_t kMostOwed = std::uint64_t(1) << 62;

    // Frames and calls (Call.cpp).
    // home: the object the function was found on (its super starts above it).
    Value CallScript(FunctionObject* fn, const Value& self, std::span<const Value> args, Object* home);
    // constructing: the object a native constructor is to make its own (see Constructing).
    Value CallWithHome(const Value& function, const Value& self, std::span<const Value> args, Object* home,
                       Object* constructing = nullptr);
    Object* MakeSuper(Frame& f);
    Value CallNative(FunctionObject* fn, const Value& self, std::span<const Value> args,
                     Object* constructing = nullptr);
    // The allocator of the nearest native class a script constructor's prototype descends
    // from (through __constructor__), or null.
    Allocator InheritedAllocator(Object* proto);
    void RunFrame(Frame& f);
    // GetVariable (out) or HasVariable (null out) in a frame of the timeline's own.
    bool ReadVariable(Object* timeline, String* path, Value* out);
    // Runs a block of a timeline (a frame's script) on its own version and registers.
    void RunTimelineCode(Object* timeline, Code* code);
    FunctionObject* Define(Frame& f, const Instr& ins);
    Code* CodeFor(std::span<const std::uint8_t> actions, int version);
    void EnterCall();
    void LeaveCall() { --depth_; }
    // The heap passed the scripts' memory: the action loop collects before its next action;
    // a native (or the host holding values) cannot wait for that, and stops.
    void OverLimit();
    void CheckNativeStack() const;

    // The action loop (Loop.cpp) and its helpers.
    void Execute(Frame& f, std::uint32_t begin, std::uint32_t end);
    void SafePoint();
    // Looks at the watch (see SetWatch).
    void Poll();
    void DoTry(Frame& f, const Instr& ins);
    void DoWith(Frame& f, const Instr& ins);
    void DoCallFrame(Frame& f, const Value& frame);
    void DoGoto(Frame& f, const Value& frame, bool play, int bias);
    void DoGetUrl(Frame& f, String* url, String* target, int flags);
    void DoNewObject(Frame& f, bool method);
    void DoCall(Frame& f, bool method);
    void DoEnumerate(Frame& f, bool objectOnStack);
    void DoExtends(Frame& f);
    void DoInitObject(Frame& f);
    void DoInitArray(Frame& f);
    void DoCastOp(Frame& f);
    void DoImplementsOp(Frame& f);
    void DoDefineFunction(Frame& f, const Instr& ins);
    void DoGetProperty(Frame& f);
    void DoSetProperty(Frame& f);
    void DoTimelineAction(Frame& f, const Instr& ins);
    // A frame given as "target:frame" names another timeline's frame: clip becomes the
    // timeline it names (null when none), frame the rest.
    void FrameOfPath(Frame& f, Object*& clip, Value& frame);
    // SetTarget to a path from the frame's timeline ("" back to it).
    void SetTargetPath(Frame& f, String* path);
    Object* ClipOf(Frame& f, const Value& target);
    // The operand stack (Frame.h): a pop past the frame's part gives undefined.
    inline Value Pop(Frame& f);
    inline void Push(const Value& v);
    // Takes n arguments off the stack (the first on top) and lays them out above it in
    // order, where they stay rooted while the call runs; returns where they start.
    Value* TakeArgs(Frame& f, std::size_t& n, std::size_t& restore);

    // Variables and timelines (Variables.cpp).
    Value GetVar(Frame& f, String* name);
    // A plain name through the scope chain (special names, with objects, locals, the scopes
    // of definition, the target, _global); holder, when given, is set to the with object or
    // locals it was found in (left alone when found elsewhere).
    Value LookUp(Frame& f, String* name, Object** holder = nullptr);
    // A function called by name: its value, and the with object or the locals it was found
    // in (null when found on the timeline or _global), which the call takes as this.
    Value GetCallee(Frame& f, String* name, Object*& holder);
    void SetVar(Frame& f, String* name, const Value& value);
    void DefineLocal(Frame& f, String* name, const Value& value);
    bool DeleteVar(Frame& f, String* name);
    bool SpecialName(Frame& f, String* name, Value& out);
    Object* Target(Frame& f) const;
    void SetTarget(Frame& f, Object* target, bool missing);
    // The display object a target path names from the frame's target ("" the target).
    Object* ResolveTargetPath(Frame& f, String* path);
    // What the first end units of a path name from the frame's target, a display object or
    // any other object; null when nothing.
    Object* ResolvePath(Frame& f, String* path, std::uint32_t end);
    // One name of a path read at an object (first: the path's first name).
    Object* PathStep(Frame& f, Object* at, String* name, bool first);
    // N of "_levelN" (any case); -1 for other names.
    int LevelNumber(String* name) const;

    // Members (Members.cpp).
    // Found on object or its prototypes; holder tells on which.
    // A chain longer than a lookup follows stops the scripts; quiet, it is not found.
    bool GetFromChain(Object* object, String* name, const Value& self, Value& out, Object** holder = nullptr,
                      bool quiet = false);
    // The nearest visible accessor pair for name on object or its prototypes; null when none.
    // links: how far up the chain object is from where the set began.
    Property* AccessorUp(Object* object, String* name, int links);
    bool SetThroughAccessor(Object* object, String* name, const Value& self, const Value& value, int links);
    // Too deep a recursion (calls, or a prototype chain's lookup) stops the script.
    [[noreturn]] void TooDeep(const char* why);
    // Asks the object's __resolve for a name it lacks: false when it has none.
    bool Resolve(Object* object, String* name, Value& out);
    // The own __proto__ as this version sees it.
    bool OwnProto(Object* object, Value& out) const;
    bool FindResolve(Object* object, Value& out);
    void SetProtoMember(Object* object, const Value& value);
    Value CallWatcher(Object* object, Object::Watch& watch, const Value& old, const Value& value);
    Object* PrototypeOf(const Value& primitive) const;
    // From SWF 6 a string's members are those of what _global.String makes of it; false (and
    // nothing done) while _global.String is the String constructor.
    bool MemberOfConvertedString(const Value& string, String* name, Value& out);

    // A string as a number by the running code's version, its reading counted as work.
    double StringToNumber(const String& s);
    // Equality once both operands were taken as they are or by valueOf (Operators.cpp).
    bool LooseEquals(const Value& a, const Value& b);

    // Operators (Operators.cpp).
  public:
    Value Add2(const Value& a, const Value& b);
    // a joined with b, the units copied counted against the action budget.
    String* Concat(String* a, String* b);
    bool Equals2(const Value& a, const Value& b);
    // Less2: true, false, or undefined (a NaN among the operands); a valueOf giving an
    // object makes it false. Greater converts b first.
    Value Less2(const Value& a, const Value& b);
    Value Greater(const Value& a, const Value& b);
    bool StrictEquals(const Value& a, const Value& b);
    String* TypeOf(const Value& v);
    bool InstanceOf(const Value& object, const Value& constructor);

  private:
    void TraceRoots(Tracer& tracer);

    Heap heap_;
    Strings strings_;
    Names names_{};
    DisplayHost& host_;
    Limits limits_;
    Object* global_ = nullptr;
    Object* functionCtor_ = nullptr;

    // The operand stack, shared by nested calls (its storage never moves).
    std::size_t stackCapacity_;
    std::unique_ptr<Value[]> stack_;
    std::size_t sp_ = 0;
    std::vector<Value> registers_;
    Frame* top_ = nullptr;

    std::unordered_map<const std::uint8_t*, Code*> codes_;
    std::size_t codeBytes_ = 0;

    std::uint64_t actionsLeft_ = 0;
    std::uint64_t owed_ = 0;  // work past the budgets it was done in, in action units
    platform::WorkWatch ownWatch_;
    platform::WorkWatch* watch_ = &ownWatch_;
    int pollIn_ = kPollEvery;  // actions and counts of work before the next Poll
    std::uint64_t budgetTick_ = kNoTick;
    int depth_ = 0;
    int nativeDepth_ = 0;  // natives running that hold values in C++ locals
    std::int32_t nativeData_ = 0;
    Object* constructing_ = nullptr;
    int version_ = 8;
    int defaultVersion_ = 8;
};

// Raises the native depth for its lifetime: no collection runs while C++ code holds values
// of its own and may call scripts (natives, getters, valueOf during a conversion).
class NativeScope {
  public:
    explicit NativeScope(Interp& in) : in_(in) { ++in_.nativeDepth_; }
    ~NativeScope() { --in_.nativeDepth_; }
    NativeScope(const NativeScope&) = delete;
    NativeScope& operator=(const NativeScope&) = delete;

  private:
    Interp& in_;
};

}  // namespace swfplayer::avm1
