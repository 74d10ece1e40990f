// The interpreter's set-up, its roots and budgets, and the entry points of the host.
#include "platform/swfplayer/avm1/Interp.h"

#include <algorithm>

#include "platform/ResidentMemory.h"
#include "platform/swfplayer/avm1/Frame.h"

namespace swfplayer::avm1 {

namespace {

// Decoded blocks kept for their next run; past this the cache starts afresh (blocks in
// use stay alive through their frames and functions).
constexpr std::size_t kCodeCacheBytes = 64u << 20;
// The work a collection at the scripts' limit counts, in bytes marked per unit.
constexpr std::size_t kCollectedBytesPerUnit = 32;

void EndScriptWork(void* in, platform::WorkEnd why) {
    static_cast<Interp*>(in)->EndScript(why);
}

// Runs a script for the host: a bound reached or an uncaught exception ends it with a line in
// the log.
template <class Run>
void RunLogged(Interp& in, Run&& run) {
    try {
        // Long work of the natives it calls ends as the script does.
        const platform::CheckpointScope scope(in.Watch(), EndScriptWork, &in);
        run();
    } catch (const ScriptAbort& a) {
        in.Log(a.why + "; the script was stopped");
    } catch (const ScriptThrow& t) {
        in.Log("uncaught exception: " +
               (t.value.IsObject() ? std::string("[object]") : in.ToString(t.value)->ToUtf8()) +
               "; the script was stopped");
    }
}

}  // namespace

static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from signal handlers");

void Limits::Apply(int maxRecursion, int timeoutSeconds) {
    if (maxRecursion > 0) calls = std::min(maxRecursion, 65535);
    // The default budget stands for Flash Player's fifteen seconds.
    if (timeoutSeconds > 0)
        actions = std::max<std::uint64_t>(actions / 15 * std::min(timeoutSeconds, 600), 1000000);
}

Interp::Interp(DisplayHost& host, Limits limits)
    : strings_(heap_),
      host_(host),
      limits_(limits),
      stackCapacity_(limits.stack),
      stack_(new Value[limits.stack + 1]) {
    auto n = [this](const char* name) { return strings_.InternLatin1(name); };
    names_ = Names{n("this"),        n("_global"),         n("_root"),     n("_parent"),   n("_level"),
                   n("arguments"),   n("callee"),          n("caller"),    n("prototype"), n("__proto__"),
                   n("constructor"), n("__constructor__"), n("length"),    n("toString"),  n("valueOf"),
                   n("__resolve"),   n("super"),           n(""),          n("undefined"), n("null"),
                   n("true"),        n("false"),           n("NaN"),       n("Infinity"),  n("-Infinity"),
                   n("object"),      n("function"),        n("movieclip"), n("number"),    n("boolean"),
                   n("string"),      n("Error"),           n("message"),   n("name"),      n("Object"),
                   n("Function"),    n("String")};
    heap_.SetLimit(limits_.memory, [this] { OverLimit(); });
    protos.object = heap_.Make<Object>(nullptr);
    protos.function = heap_.Make<Object>(protos.object);
    global_ = heap_.Make<Object>(protos.object);
    heap_.AddRoots([this](Tracer& tracer) { TraceRoots(tracer); });
}

Interp::~Interp() = default;

void Interp::TraceRoots(Tracer& tracer) {
    String* const* names = &names_.this_;
    for (std::size_t i = 0; i < sizeof(Names) / sizeof(String*); ++i) tracer.Mark(names[i]);
    tracer.Mark(global_);
    tracer.Mark(functionCtor_);
    for (Object* p : {protos.object, protos.function, protos.array, protos.string, protos.number,
                      protos.boolean, protos.stringConstructor})
        tracer.Mark(p);
    for (std::size_t i = 0; i < sp_; ++i) tracer.Mark(stack_[i]);
    tracer.MarkAll(registers_);
    for (const Frame* f = top_; f; f = f->caller) f->Trace(tracer);
    for (const auto& [bytes, code] : codes_) tracer.Mark(code);
}

void Interp::StartTick(std::uint64_t tick) {
    // A clip event that a running script's goto sets off runs inside it, on its budget; the
    // scripts of one tick share one budget however many the frame queues.
    if (top_ || depth_ != 0 || budgetTick_ == tick) return;
    budgetTick_ = tick;
    const std::uint64_t paid = std::min(owed_, limits_.actions);
    owed_ -= paid;
    actionsLeft_ = limits_.actions - paid;
    watch_->Allow(limits_.Time());
}

void Interp::Poll() {
    pollIn_ = kPollEvery;
    Spend(strings_.TakeWork());  // what strings did that nothing counted yet
    if (watch_->StopRequested()) EndScript(platform::WorkEnd::Stopping);
    if (watch_->OverTime()) EndScript(platform::WorkEnd::OverTime);
    if (const platform::MemoryBound* memory = watch_->Memory()) memory->Check();
}

void Interp::EndScript(platform::WorkEnd why) {
    if (why == platform::WorkEnd::Stopping) throw ScriptAbort{kStopping};
    // The budget's time is spent: what is left of it is skipped, as when its actions run out.
    actionsLeft_ = 0;
    throw ScriptAbort{"the script ran too long"};
}

void Interp::CollectIfWanted() {
    if (!top_ && nativeDepth_ == 0 && heap_.CollectionWanted()) heap_.Collect();
}

void Interp::OverLimit() {
    if (nativeDepth_ > 0) throw ScriptAbort{"the scripts hold too much memory"};
}

void Interp::SafePoint() {
    if (nativeDepth_ == 0) {
        // A collection the limit asked for marks nearly all of it: a script that keeps
        // the heap at its limit pays for each one from its budget.
        if (heap_.LiveBytes() + heap_.AllocatedSinceCollection() > limits_.memory)
            Work(heap_.LiveBytes() / kCollectedBytesPerUnit);
        heap_.Collect();
        if (heap_.LiveBytes() > limits_.memory) throw ScriptAbort{"the scripts hold too much memory"};
    } else if (heap_.LiveBytes() + heap_.AllocatedSinceCollection() > limits_.memory) {
        // Nothing can be collected until the natives return: what they made counts whole.
        throw ScriptAbort{"the scripts hold too much memory"};
    }
}

Code* Interp::CodeFor(std::span<const std::uint8_t> actions, int version) {
    auto it = codes_.find(actions.data());
    if (it != codes_.end()) {
        // The bytes may be another movie's now at the same address: compare them.
        Code* code = it->second;
        const auto source = code->Source();
        if (code->Version() == version && source.size() == actions.size() &&
            std::equal(source.begin(), source.end(), actions.begin()))
            return code;
    }
    if (codeBytes_ > kCodeCacheBytes) {
        codes_.clear();
        codeBytes_ = 0;
    }
    Code* code = heap_.Make<Code>(strings_, actions, version);
    codes_[actions.data()] = code;
    codeBytes_ += actions.size();
    return code;
}

void Interp::RunBlock(Object* timeline, std::span<const std::uint8_t> actions, int version) {
    if (actions.empty() || !timeline) return;
    const std::size_t sp = sp_;
    const std::size_t registers = registers_.size();
    const int depth = depth_;
    const int savedVersion = version_;
    version_ = version;
    RunLogged(*this, [&] {
        Poll();  // a script after one stopped, even a short one, ends too
        RunTimelineCode(timeline, CodeFor(actions, version));
    });
    sp_ = std::min(sp_, sp);
    registers_.resize(registers);
    depth_ = depth;
    version_ = savedVersion;
}

void Interp::CallFromHost(Object* object, String* name, std::span<const Value> args) {
    if (!object) return;
    const std::size_t sp = sp_;
    const int depth = depth_;
    RunLogged(*this, [&] {
        Poll();
        const Value fn = GetMember(Value(object), name);
        if (fn.IsObject() && fn.o->Is(ObjectKind::Function)) Call(fn, Value(object), args);
    });
    sp_ = std::min(sp_, sp);
    depth_ = depth;
}

Value Interp::GetVariable(Object* timeline, String* path) {
    Value out;
    ReadVariable(timeline, path, &out);
    return out;
}

bool Interp::HasVariable(Object* timeline, String* path) {
    return ReadVariable(timeline, path, nullptr);
}

bool Interp::ReadVariable(Object* timeline, String* path, Value* out) {
    Frame f;
    f.base = f.target = timeline;
    f.self = Value(timeline);
    f.version = version_;
    f.caller = top_;
    struct Push {
        Interp& in;
        Frame* saved;
        ~Push() { in.top_ = saved; }
    } push{*this, top_};
    top_ = &f;
    try {
        const platform::CheckpointScope scope(*watch_, EndScriptWork, this);
        path = strings_.Intern(path);
        if (out) {
            *out = GetVar(f, path);
            return true;
        }
        const std::uint32_t n = path->Length();
        std::uint32_t split = n;
        for (std::uint32_t i = 0; i < n; ++i)
            if (path->At(i) == u':' || path->At(i) == u'.') split = i;
        Object* holder = timeline;
        if (split != n) {
            holder = split > 0 && split + 1 < n ? ResolvePath(f, path, split) : nullptr;
            if (!holder) return false;
            path = strings_.Intern(strings_.Substring(path, split + 1, n - split - 1));
        }
        Value ignored;
        return FindMember(holder, path, ignored);
    } catch (const ScriptAbort& a) {
        Log(a.why);
    } catch (const ScriptThrow&) {
        Log("uncaught exception while reading a variable");
    }
    return false;
}

Object* Interp::NewObject(Object* proto) {
    return heap_.Make<Object>(proto ? proto : protos.object);
}

ArrayObject* Interp::NewArray(std::span<const Value> elements) {
    ArrayObject* a = heap_.Make<ArrayObject>(protos.array ? protos.array : protos.object);
    for (std::size_t i = 0; i < elements.size(); ++i)
        a->Set(*this, static_cast<std::uint32_t>(i), elements[i]);
    return a;
}

FunctionObject* Interp::NewNative(NativeFn fn, std::int32_t data) {
    FunctionObject* f = heap_.Make<FunctionObject>(protos.function);
    f->native = fn;
    f->data = data;
    if (functionCtor_) DefineOwn(f, names_.constructor, Value(functionCtor_), kHiddenPermanent);
    return f;
}

Value Interp::ClassPrototype(String* className) {
    // What the class's global holds now, read without getters: a script may have replaced
    // the class or its prototype (by something other than an object, too).
    const Property* c = global_ ? global_->Own().Find(className, true) : nullptr;
    if (!c || c->IsAccessor() || !c->Get().IsObject()) return Value();
    const Property* p = c->Get().o->Own().Find(names_.prototype, true);
    return p && !p->IsAccessor() ? p->Get() : Value();
}

Object* Interp::NewScriptObject() {
    Object* o = heap_.Make<Object>(nullptr);
    o->SetProtoValue(ClassPrototype(names_.objectClass));
    return o;
}

void Interp::Throw(const Value& value) {
    throw ScriptThrow{value};
}

Object* Interp::CurrentTarget() const {
    return top_ ? (top_->targetMissing ? nullptr : top_->target) : nullptr;
}

Object* Interp::CurrentThis() const {
    return top_ && top_->self.IsObject() ? top_->self.o : nullptr;
}

}  // namespace swfplayer::avm1
