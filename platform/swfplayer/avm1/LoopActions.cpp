// The actions of the loop that take more than a line: calls and constructors, object and
// array literals, enumeration, function definitions, try/catch/finally and with.
#include <algorithm>
#include <cmath>

#include "platform/NumberCast.h"
#include "platform/swfplayer/avm1/Frame.h"
#include "platform/swfplayer/avm1/Interp.h"

namespace swfplayer::avm1 {

namespace {

// Try and with blocks inside each other in one frame (each takes native stack).
constexpr int kMaxNested = 1000;

}  // namespace

Value* Interp::TakeArgs(Frame& f, std::size_t& n, std::size_t& restore) {
    const std::size_t available = sp_ - f.stackBase;
    n = std::min(n, available);
    // Each is turned round here, and taken into the callee's arguments.
    if (n > kFewValues) Work(n);
    restore = sp_ - n;
    // The first argument is on top: turn them around in place, where they stay rooted.
    std::reverse(stack_.get() + restore, stack_.get() + sp_);
    return stack_.get() + restore;
}

namespace {

std::size_t Count(Interp& in, const Value& v) {
    const double n = in.ToNumber(v);
    return std::isnan(n) || n < 0 ? 0 : ClampedInt<std::size_t>(n, 0, std::size_t(1) << 24);
}

}  // namespace

void Interp::DoCall(Frame& f, bool method) {
    const Value name = Pop(f);
    const Value object = method ? Pop(f) : Value();
    std::size_t n = Count(*this, Pop(f)), restore = 0;
    const Value* args = TakeArgs(f, n, restore);
    const std::span<const Value> list(args, n);
    Value result;
    if (method) {
        String* key = name.IsUndefined() ? nullptr : Key(name);
        result = CallMethod(object, key, list);
    } else {
        // A plain call's this is the with object or the locals that hold the function,
        // else the calling timeline.
        Object* holder = nullptr;
        const Value fn = GetCallee(f, Key(name), holder);
        Object* self = holder ? holder : f.target;
        if (fn.IsObject() && fn.o->Is(ObjectKind::Super))
            result = CallMethod(fn, nullptr, list);  // super() by name: the class's constructor
        else
            result = CallWithHome(fn, self ? Value(self) : Value(), list, nullptr);
    }
    sp_ = restore;
    Push(result);
}

void Interp::DoNewObject(Frame& f, bool method) {
    const Value name = Pop(f);
    Value constructor;
    if (method) {
        const Value object = Pop(f);
        if (name.IsUndefined() || (name.IsString() && name.s->Empty()))
            constructor = object;
        else
            constructor = GetMember(object, Key(name));
    } else {
        constructor = GetVar(f, Key(name));
    }
    std::size_t n = Count(*this, Pop(f)), restore = 0;
    const Value* args = TakeArgs(f, n, restore);
    // The constructor stays on the stack while it runs.
    Push(constructor);
    const Value result = Construct(constructor, std::span<const Value>(args, n));
    sp_ = restore;
    Push(result);
}

void Interp::DoInitArray(Frame& f) {
    const std::size_t n = Count(*this, Pop(f));
    const std::size_t given = std::min(n, sp_ - f.stackBase);
    if (given > kFewValues) Work(given);
    ArrayObject* a = NewArray();
    for (std::size_t i = 0; i < given; ++i) a->Set(*this, static_cast<std::uint32_t>(i), Pop(f));
    // Elements the stack lacks are undefined (left unset: the length counts them).
    if (n > given) a->SetLength(*this, static_cast<double>(n));
    Push(Value(static_cast<Object*>(a)));
}

void Interp::DoInitObject(Frame& f) {
    std::size_t n = Count(*this, Pop(f));
    n = std::min(n, (sp_ - f.stackBase) / 2);
    if (n > kFewValues) Work(n);  // each pair a name made and a member set
    Object* o = NewScriptObject();
    // The pairs lie name, value from the bottom up; the last pair (on top) is made first.
    const std::size_t base = sp_ - 2 * n;
    for (std::size_t i = n; i-- > 0;) {
        const Value name = stack_[base + 2 * i];
        const Value value = stack_[base + 2 * i + 1];
        SetMember(Value(o), Key(name), value);
    }
    sp_ = base;
    Push(Value(o));
}

void Interp::DoEnumerate(Frame& f, bool objectOnStack) {
    const Value v = objectOnStack ? Pop(f) : GetVar(f, Key(Pop(f)));
    Push(Value::Null());
    if (!v.IsObject()) return;
    const std::vector<String*> names = EnumerableNames(v.o);
    Work(names.size());
    for (auto it = names.rbegin(); it != names.rend(); ++it) Push(Value(*it));
}

void Interp::DoDefineFunction(Frame& f, const Instr& ins) {
    FunctionObject* fn = Define(f, ins);
    String* name = fn->name;
    if (name && !name->Empty()) {
        if (f.callee)
            DefineLocal(f, name, Value(static_cast<Object*>(fn)));
        else if (Object* t = f.target)
            SetMember(Value(t), name, Value(static_cast<Object*>(fn)));
    } else {
        Push(Value(static_cast<Object*>(fn)));
    }
    f.pc = ins.b;
}

namespace {

// Counts a try or with block running inside the frame's others.
struct Nest {
    int& tries;
    explicit Nest(int& count) : tries(count) {
        if (tries >= kMaxNested) throw ScriptAbort{"blocks nested too deep"};
        ++tries;
    }
    ~Nest() { --tries; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
};

}  // namespace

void Interp::DoWith(Frame& f, const Instr& ins) {
    const Value v = Pop(f);
    const std::uint32_t begin = ins.end, end = ins.end + ins.u16;
    Object* o = ToObject(v);
    if (!o) {
        // Nothing to look in: the block is skipped.
        f.pc = f.code->IndexAt(end);
        return;
    }
    Nest nest(f.tries);
    CheckNativeStack();
    f.withs.push_back(o);
    f.pc = ins.next;
    Execute(f, begin, end);
    f.withs.pop_back();
}

void Interp::DoTry(Frame& f, const Instr& ins) {
    const TryInfo t = f.code->Try(ins.a);
    Nest nest(f.tries);
    CheckNativeStack();
    const std::size_t sp = sp_;
    const std::size_t withs = f.withs.size();
    // Where control goes after a part: past the statement when the part ends or jumps
    // into the statement's later parts, elsewhere when it jumps out (break, continue).
    auto run = [&](std::uint32_t begin, std::uint32_t end) -> std::uint32_t {
        f.pc = f.code->IndexAt(begin);
        Execute(f, begin, end);
        const std::uint32_t at = f.code->At(f.pc).offset;
        return at >= t.catchBegin && at <= t.end ? t.end : at;
    };
    std::uint32_t next = t.end;
    Rooted<Value> pending(heap_);
    bool throwing = false;
    try {
        next = run(t.tryBegin, t.catchBegin);
    } catch (const ScriptThrow& thrown) {
        sp_ = std::max(f.stackBase, std::min(sp_, sp));
        f.withs.resize(withs);
        if (t.hasCatch) {
            const Value caught = thrown.value;
            if (t.catchInRegister) {
                if (t.catchRegister < f.regCount) registers_[f.regBase + t.catchRegister] = caught;
            } else if (f.callee) {
                DefineLocal(f, t.catchName, caught);
            } else {
                SetVar(f, t.catchName, caught);
            }
            try {
                next = run(t.catchBegin, t.finallyBegin);
            } catch (const ScriptThrow& again) {
                if (!t.hasFinally) throw;
                sp_ = std::max(f.stackBase, std::min(sp_, sp));
                f.withs.resize(withs);
                *pending = again.value;
                throwing = true;
            }
        } else {
            *pending = thrown.value;
            throwing = true;
        }
    }
    if (t.hasFinally) {
        const bool returned = f.returned;
        Rooted<Value> result(heap_, f.result);
        f.returned = false;
        const std::uint32_t after = run(t.finallyBegin, t.end);
        if (f.returned) return;  // a return in finally wins over a throw or an earlier return
        if (after != t.end) {
            // A jump out of finally (break, continue) drops what was pending.
            next = after;
            throwing = false;
        } else {
            f.returned = returned;
            f.result = *result;
        }
    }
    if (throwing) throw ScriptThrow{*pending};
    if (!f.returned) f.pc = f.code->IndexAt(next);
}

}  // namespace swfplayer::avm1
