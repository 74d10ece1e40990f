#pragma once
// One running action block or function call (the interpreter's own): its code and
// position, where its part of the shared operand stack and its registers begin, its scope
// (with objects, locals, the scopes it was defined in, the target timeline), this, and the
// constant pool.

#include <cstdint>
#include <vector>

#include "platform/swfplayer/avm1/Interp.h"

namespace swfplayer::avm1 {

struct Interp::Frame {
    Code* code = nullptr;
    std::uint32_t pc = 0;  // the instruction to run next
    std::size_t stackBase = 0;
    std::size_t regBase = 0;
    std::uint32_t regCount = 0;
    Activation* activation = nullptr;  // a function's locals (null on a timeline)
    Scope* scope = nullptr;            // the scopes the function was defined in
    std::vector<Object*> withs;        // the objects of running with blocks, innermost last
    Value self;                        // this
    Object* home = nullptr;            // where the running method was found (for super)
    Object* base = nullptr;            // the timeline the code belongs to
    Object* target = nullptr;          // the timeline SetTarget chose (base until then)
    bool targetMissing = false;        // SetTarget named a timeline that does not exist
    const std::vector<Value>* pool = nullptr;
    FunctionObject* callee = nullptr;
    Frame* caller = nullptr;
    int version = 8;
    int tries = 0;  // try and with blocks running inside each other
    bool returned = false;
    // DefineFunction2 made this or super a register or left it out: the name no longer
    // reaches it (this names the timeline, super nothing).
    bool thisHidden = false;
    bool superHidden = false;
    Value result;

    void Trace(Tracer& tracer) const {
        tracer.Mark(code);
        tracer.Mark(activation);
        tracer.Mark(scope);
        for (Object* w : withs) tracer.Mark(w);
        tracer.Mark(self);
        tracer.Mark(home);
        tracer.Mark(base);
        tracer.Mark(target);
        if (pool) tracer.MarkAll(*pool);
        tracer.Mark(callee);
        tracer.Mark(result);
    }
};

inline Value Interp::Pop(Frame& f) {
    if (sp_ <= f.stackBase) return Value();
    return stack_[--sp_];
}

inline void Interp::Push(const Value& v) {
    if (sp_ >= limits_.stack) throw ScriptAbort{"the operand stack is full"};
    stack_[sp_++] = v;
}

}  // namespace swfplayer::avm1
