#pragma once
// Functions: native ones (a C++ function and a data word) and script ones (a body in a
// decoded action block, its parameters, DefineFunction2's registers and flags, the scope
// it was defined in and the timeline it belongs to), scope links, and the activation
// object holding a call's locals.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/swfplayer/avm1/Object.h"

namespace swfplayer::avm1 {

class Code;
class Interp;

// A native function: this and the arguments as given (those past args.size() are
// undefined). It may throw ScriptThrow (through Interp::Throw) and call back into scripts.
using NativeFn = Value (*)(Interp& in, Value self, std::span<const Value> args);
// Makes the object `new` hands to a native constructor (an array for Array); null for a
// plain object.
using Allocator = Object* (*)(Interp& in, Object* proto);

// A link of a scope chain captured by a function: the locals of an enclosing call or an
// object of an enclosing `with`, innermost first.
class Scope final : public Cell {
  public:
    Scope(Object* object, Scope* parent) : Cell(CellKind::Scope), object(object), parent(parent) {}
    void Trace(Tracer& tracer) const override;
    std::size_t Bytes() const override { return sizeof(*this); }
    Object* object;
    Scope* parent;
};

// DefineFunction2's flags.
namespace function2 {
constexpr std::uint16_t kPreloadThis = 0x01;
constexpr std::uint16_t kSuppressThis = 0x02;
constexpr std::uint16_t kPreloadArguments = 0x04;
constexpr std::uint16_t kSuppressArguments = 0x08;
constexpr std::uint16_t kPreloadSuper = 0x10;
constexpr std::uint16_t kSuppressSuper = 0x20;
constexpr std::uint16_t kPreloadRoot = 0x40;
constexpr std::uint16_t kPreloadParent = 0x80;
constexpr std::uint16_t kPreloadGlobal = 0x100;
}  // namespace function2

class FunctionObject final : public Object {
  public:
    // A function's __proto__ is hidden from version 5.
    explicit FunctionObject(Object* proto) : Object(proto, ObjectKind::Function) {
        SetProtoFlags(ProtoFlags() | property::kVersion6);
    }
    void Trace(Tracer& tracer) const override;
    std::size_t Bytes() const override;

    bool IsNative() const { return native != nullptr; }

    // Native functions.
    NativeFn native = nullptr;
    std::int32_t data = 0;         // what ASnative and bound accessors tell their natives
    Allocator allocate = nullptr;  // for `new`
    // Function.call and apply: they only pass values on and may let a collection run
    // while the function they call runs.
    bool passesThrough = false;

    // Script functions.
    struct Param {
        String* name;
        std::uint8_t reg;  // DefineFunction2: the register it goes to, 0 for a local
    };
    Code* code = nullptr;
    std::uint32_t entry = 0;                   // the instruction the body starts at
    std::uint32_t bodyBegin = 0, bodyEnd = 0;  // byte offsets of the body in the block
    std::vector<Param> params;
    const std::vector<Value>* pool = nullptr;  // the constant pool when it was defined (in code)
    Scope* scope = nullptr;                    // the enclosing calls' scopes (version 6 on)
    Object* base = nullptr;                    // the timeline it was defined on
    String* name = nullptr;
    std::uint16_t flags = 0;  // DefineFunction2's
    std::uint8_t registers = 0;
    std::uint8_t version = 0;
    bool function2 = false;
};

// A call's locals; `arguments` is made when first asked for.
class Activation final : public Object {
  public:
    Activation() : Object(nullptr, ObjectKind::Activation) { hooks_ = true; }
    void Trace(Tracer& tracer) const override;
    std::size_t Bytes() const override;
    bool GetOwn(Interp& in, String* name, Value& out) override;
    bool HasOwn(Interp& in, String* name) override;

    FunctionObject* callee = nullptr;
    Object* caller = nullptr;
    std::vector<Value> args;
    Object* arguments = nullptr;  // once made
    bool argumentsSuppressed = false;
    // The `arguments` array of the call (made on demand).
    Object* Arguments(Interp& in);
};

// `super` in a method: lookups start at the prototype above the one the running method was
// found on (its home), with this kept; calling it calls the home's __constructor__.
class SuperObject final : public Object {
  public:
    SuperObject(Object* self, Object* start, Value constructor)
        : Object(nullptr, ObjectKind::Super), self(self), start(start), constructor(constructor) {}
    void Trace(Tracer& tracer) const override;
    Object* self;
    Object* start;
    Value constructor;
};

}  // namespace swfplayer::avm1
