#pragma once
// ActionScript 1/2 values and objects. Objects live in the interpreter's arena (values hold
// plain pointers to them) and are freed with it: movies that make many objects are stopped
// at the arena's cap instead of growing without end.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/swfplayer/movie/Characters.h"
#include "platform/swfplayer/display/Runtime.h"

namespace swfplayer::avm1 {

struct Object;
class Interpreter;

struct Value {
    enum Type : std::uint8_t { Undefined, Null, Bool, Number, String, ObjectRef };
    Type type = Undefined;
    bool b = false;
    double n = 0;
    std::string s;
    Object* o = nullptr;

    Value() = default;
    static Value Null_() {
        Value v;
        v.type = Null;
        return v;
    }
    Value(bool v) : type(Bool), b(v) {}
    Value(double v) : type(Number), n(v) {}
    Value(int v) : type(Number), n(v) {}
    Value(std::string v) : type(String), s(std::move(v)) {}
    Value(const char* v) : type(String), s(v) {}
    Value(Object* v) : type(v ? ObjectRef : Null), o(v) {}

    bool IsUndefined() const { return type == Undefined; }
};

using Native = std::function<Value(Interpreter&, Object* self, std::vector<Value>& args)>;

struct Function {
    Native native;
    Bytes body;  // script functions
    std::vector<std::string> params;
    std::vector<int> paramRegisters;  // DefineFunction2: register per parameter (0: none)
    int registerCount = 4;
    int flags = 0;  // DefineFunction2's preload and suppress flags
    bool function2 = false;
    std::vector<Object*> scope;  // the scope chain where it was defined
    ObjectHandle base;           // the timeline it was defined on
    std::vector<std::string> pool;
};

struct Object {
    enum Kind : std::uint8_t { Plain, Array, FunctionKind, Clip, Sound, Activation, Boxed };
    Kind kind = Plain;
    Object* proto = nullptr;
    std::vector<std::pair<std::string, Value>> props;  // in the order set
    std::unordered_map<std::string, std::size_t> index;
    std::vector<Value> elements;  // arrays
    std::unique_ptr<Function> function;
    ObjectHandle clip;  // movie clips
    Value boxed;        // String, Number and Boolean objects

    Value* Find(const std::string& key);
    void Set(const std::string& key, Value v);
    bool Remove(const std::string& key);
};

inline bool IsClipValue(const Value& v) {
    return v.type == Value::ObjectRef && v.o->kind == Object::Clip;
}

// The longest string a script makes, in bytes.
constexpr std::size_t kMaxStringBytes = 16u << 20;

// Ends a running script (a limit was reached); the interpreter logs the reason.
struct ScriptAbort {
    std::string why;
};

// A value a script threw, on its way to a catch block (or, uncaught, to the log).
struct ScriptThrow {
    Value value;
};

}  // namespace swfplayer::avm1
