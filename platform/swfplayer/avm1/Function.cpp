/*
 * Tells the collector what functions, scope links, activations and super objects keep alive, and
 * answers lookups of a call's `arguments`. GetOwn builds that array through Arguments at the first
 * read, and Trace then keeps it alive with the activation. Later reads get the same array, with
 * any changes a script made to it.
 */
#include "platform/swfplayer/avm1/Function.h"

#include "platform/swfplayer/avm1/Code.h"
#include "platform/swfplayer/avm1/Interp.h"

namespace swfplayer::avm1 {

void Scope::Trace(Tracer& tracer) const {
    tracer.Mark(object);
    tracer.Mark(parent);
}

void FunctionObject::Trace(Tracer& tracer) const {
    Object::Trace(tracer);
    // The constant pool gets no mark of its own, as it lies in code.
    tracer.Mark(code);
    for (const Param& p : params) tracer.Mark(p.name);
    tracer.Mark(scope);
    tracer.Mark(base);
    tracer.Mark(name);
}

std::size_t FunctionObject::Bytes() const {
    return Object::Bytes() + sizeof(*this) - sizeof(Object) + params.capacity() * sizeof(Param);
}

void Activation::Trace(Tracer& tracer) const {
    Object::Trace(tracer);
    tracer.Mark(callee);
    tracer.Mark(caller);
    tracer.MarkAll(args);
    tracer.Mark(arguments);
}

std::size_t Activation::Bytes() const {
    return Object::Bytes() + sizeof(*this) - sizeof(Object) + args.capacity() * sizeof(Value);
}

void SuperObject::Trace(Tracer& tracer) const {
    Object::Trace(tracer);
    tracer.Mark(self);
    tracer.Mark(start);
    tracer.Mark(constructor);
}

namespace {

bool IsArguments(Interp& in, String* name) {
    const String* arguments = in.N().arguments;
    // Interned names match by pointer; before version 7 case is folded, so `Arguments` matches
    // too.
    return name == arguments || (!in.CaseSensitive() && name->Folded() == arguments->Folded());
}

}  // namespace

bool Activation::GetOwn(Interp& in, String* name, Value& out) {
    // A local stored under the name `arguments` wins over the made array.
    if (argumentsSuppressed || !IsArguments(in, name) || Own().Find(name, in.CaseSensitive())) return false;
    out = Arguments(in);
    return true;
}

bool Activation::HasOwn(Interp& in, String* name) {
    return !argumentsSuppressed && IsArguments(in, name);
}

Object* Activation::Arguments(Interp& in) {
    if (!arguments) {
        ArrayObject* a = in.NewArray(args);
        in.DefineOwn(a, in.N().callee, Value(static_cast<Object*>(callee)), property::kDontEnum);
        in.DefineOwn(a, in.N().caller, caller ? Value(caller) : Value::Null(), property::kDontEnum);
        arguments = a;
    }
    return arguments;
}

}  // namespace swfplayer::avm1
