// Calls: natives and script functions, the frames they run in, DefineFunction, the bounds
// on call depth and the native stack.
#include <pthread.h>

#include <algorithm>

#include "platform/swfplayer/avm1/Frame.h"
#include "platform/swfplayer/avm1/Interp.h"

namespace swfplayer::avm1 {

namespace {

// The native stack a call keeps free for what runs below the interpreter (built-ins, the
// renderer's measures, sanitizer frames).
constexpr std::size_t kStackReserve = 512u << 10;

// The lowest address of the calling thread's stack; 0 when the system does not tell.
std::uintptr_t StackLimit() {
    thread_local const std::uintptr_t low = [] {
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) != 0) return std::uintptr_t(0);
        void* address = nullptr;
        std::size_t size = 0;
        const bool ok = pthread_attr_getstack(&attr, &address, &size) == 0;
        pthread_attr_destroy(&attr);
        return ok ? reinterpret_cast<std::uintptr_t>(address) : std::uintptr_t(0);
    }();
    return low;
}

}  // namespace

void Interp::CheckNativeStack() const {
    const std::uintptr_t low = StackLimit();
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (low && (here < low || here - low < kStackReserve)) throw ScriptAbort{"calls nested too deep"};
}

void Interp::TooDeep(const char* why) {
    throw ScriptAbort{why};
}

void Interp::EnterCall() {
    if (depth_ >= limits_.calls) TooDeep("calls nested too deep");
    CheckNativeStack();
    ++depth_;
}

Value Interp::Call(const Value& function, const Value& self, std::span<const Value> args) {
    return CallWithHome(function, self, args, self.IsObject() ? self.o->Proto() : nullptr);
}

Value Interp::CallWithHome(const Value& function, const Value& self, std::span<const Value> args,
                           Object* home, Object* constructing) {
    if (!function.IsObject() || !function.o->Is(ObjectKind::Function)) return Value();
    auto* fn = static_cast<FunctionObject*>(function.o);
    if (fn->IsNative()) return CallNative(fn, self, args, constructing);
    if (!fn->code) return Value();
    return CallScript(fn, self, args, home);
}

Object* Interp::MakeSuper(Frame& f) {
    if (!f.self.IsObject()) return nullptr;
    // A function called by name has no super.
    Object* home = f.home;
    if (!home) return nullptr;
    Value constructor;
    GetFromChain(home, names_.ctor, f.self, constructor);
    return heap_.Make<SuperObject>(f.self.o, home->Proto(), constructor);
}

Value Interp::CallNative(FunctionObject* fn, const Value& self, std::span<const Value> args,
                         Object* constructing) {
    EnterCall();
    struct Leave {
        Interp& in;
        std::int32_t data;
        int native;
        Object* constructing;
        ~Leave() {
            in.nativeData_ = data;
            in.nativeDepth_ = native;
            in.constructing_ = constructing;
            in.LeaveCall();
        }
    } leave{*this, nativeData_, nativeDepth_, constructing_};
    if (!fn->passesThrough) ++nativeDepth_;
    nativeData_ = fn->data;
    constructing_ = constructing;
    return fn->native(*this, self, args);
}

Value Interp::CallScript(FunctionObject* fn, const Value& self, std::span<const Value> args, Object* home) {
    Object* caller = top_ ? top_->callee : nullptr;
    EnterCall();
    struct Leave {
        Interp& in;
        ~Leave() { in.LeaveCall(); }
    } leave{*this};
    Frame f;
    f.code = fn->code;
    f.pc = fn->entry;
    f.version = fn->version;
    f.pool = fn->pool;
    f.scope = fn->version >= 6 ? fn->scope : nullptr;
    f.base = fn->base ? fn->base : (top_ ? Target(*top_) : nullptr);
    f.target = f.base;
    f.self = self;
    f.home = home;
    f.callee = fn;
    f.stackBase = sp_;
    f.regBase = registers_.size();
    // A DefineFunction2 body asking for fewer than four registers still has the four every
    // block has (compilers store for..in names in register 0 of such bodies).
    f.regCount = fn->function2 ? std::max<int>(fn->registers, 4) : 4;
    registers_.resize(f.regBase + f.regCount);

    const bool needsLocals =
        !fn->function2 || !(fn->flags & function2::kSuppressArguments) ||
        std::any_of(fn->params.begin(), fn->params.end(), [](const auto& p) { return p.reg == 0; });
    if (needsLocals || (fn->function2 && (fn->flags & function2::kPreloadArguments))) {
        f.activation = heap_.Make<Activation>();
        f.activation->callee = fn;
        f.activation->caller = caller;
        f.activation->args.assign(args.begin(), args.end());
        f.activation->argumentsSuppressed =
            fn->function2 && (fn->flags & (function2::kSuppressArguments | function2::kPreloadArguments));
    }
    const int saved = version_;
    version_ = f.version;
    struct Restore {
        int& version;
        int saved;
        ~Restore() { version = saved; }
    } restore{version_, saved};
    if (fn->function2) {
        std::uint32_t r = 1;
        auto preload = [&](const Value& v) {
            if (r < f.regCount) registers_[f.regBase + r] = v;
            ++r;
        };
        using namespace function2;
        f.thisHidden = fn->flags & (kPreloadThis | kSuppressThis);
        f.superHidden = fn->flags & (kPreloadSuper | kSuppressSuper);
        // Suppressing this or super empties its register; arguments is made when preloaded.
        if (fn->flags & kPreloadThis) preload(fn->flags & kSuppressThis ? Value() : self);
        if (fn->flags & kPreloadArguments) preload(Value(f.activation->Arguments(*this)));
        if (fn->flags & kPreloadSuper) preload(fn->flags & kSuppressSuper ? Value() : Value(MakeSuper(f)));
        if (fn->flags & kPreloadRoot) preload(f.base ? Value(host_.Root(f.base)) : Value());
        if (fn->flags & kPreloadParent) preload(f.base ? Value(host_.Parent(f.base)) : Value());
        if (fn->flags & kPreloadGlobal) preload(Value(global_));
    }
    for (std::size_t i = 0; i < fn->params.size(); ++i) {
        const Value v = i < args.size() ? args[i] : Value();
        const std::uint8_t reg = fn->params[i].reg;
        if (reg > 0) {
            if (reg < f.regCount) registers_[f.regBase + reg] = v;
        } else {
            DefineOwn(f.activation, fn->params[i].name, v);
        }
    }
    RunFrame(f);
    return f.result;
}

void Interp::RunFrame(Frame& f) {
    f.caller = top_;
    top_ = &f;
    struct Pop {
        Interp& in;
        Frame& f;
        ~Pop() {
            in.top_ = f.caller;
            in.sp_ = f.stackBase;
            in.registers_.resize(f.regBase);
        }
    } pop{*this, f};
    // A timeline's block starts at its first action (instruction 0 is the block's end).
    if (!f.callee) f.pc = f.code->IndexAt(0);
    const std::uint32_t begin = f.callee ? f.callee->bodyBegin : 0;
    const std::uint32_t end =
        f.callee ? f.callee->bodyEnd : static_cast<std::uint32_t>(f.code->Source().size());
    Execute(f, begin, end);
}

FunctionObject* Interp::Define(Frame& f, const Instr& ins) {
    const FunctionInfo& info = f.code->Function(ins.a);
    FunctionObject* fn = heap_.Make<FunctionObject>(protos.function);
    fn->code = f.code;
    fn->entry = ins.next;
    fn->bodyBegin = info.bodyBegin;
    fn->bodyEnd = info.bodyEnd;
    fn->function2 = info.function2;
    fn->flags = info.flags;
    fn->registers = info.registers;
    fn->version = static_cast<std::uint8_t>(f.version);
    fn->pool = f.pool;
    fn->name = info.name;
    // Its timeline is the one its code belongs to, whatever target SetTarget chose.
    fn->base = f.base;
    fn->params.reserve(info.params.size());
    for (std::size_t i = 0; i < info.params.size(); ++i)
        fn->params.push_back({info.params[i], info.paramRegisters[i]});
    if (f.version >= 6) {
        // The scopes it sees later: the with objects around it, this call's locals, and the
        // scopes this call was defined in.
        Scope* scope = f.scope;
        if (f.callee && !f.activation) {
            f.activation = heap_.Make<Activation>();
            f.activation->callee = f.callee;
            f.activation->argumentsSuppressed = true;
        }
        if (f.activation) scope = heap_.Make<Scope>(f.activation, scope);
        for (Object* w : f.withs) scope = heap_.Make<Scope>(w, scope);
        fn->scope = scope;
    }
    // Its __proto__, its constructor and its prototype's __proto__ are what the globals
    // Function and Object hold now.
    fn->SetProtoValue(ClassPrototype(names_.functionClass));
    Value functionClass;
    if (const Property* p = global_->Own().Find(names_.functionClass, true); p && !p->IsAccessor())
        functionClass = p->Get();
    DefineOwn(fn, names_.constructor, functionClass, kHiddenPermanent);
    Object* prototype = NewScriptObject();
    DefineOwn(prototype, names_.constructor, Value(fn), kHiddenPermanent);
    DefineOwn(fn, names_.prototype, Value(prototype), kHiddenPermanent);
    return fn;
}

}  // namespace swfplayer::avm1
