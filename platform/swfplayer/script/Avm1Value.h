#pragma once
// ActionScript 1/2 values and objects. Objects live in the interpreter's arena (values hold
// plain pointers to them) and are freed with it: movies that make many objects are stopped
// at the arena's cap instead of growing without end.

#include <cstdint>
#include <functional>
#include <map>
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

// An array's elements as Flash Player keeps them: numbered properties and a length that is
// only a number. The elements from index 0 on without a gap are held in order, the others
// by their index, so a length or an index far past the elements takes no storage. An index
// not set (a hole) reads as undefined.
class ArrayElements {
  public:
    static constexpr std::uint32_t kMaxLength = 0xffffffffu;
    // What one element held takes, beside its string (for the scripts' memory count).
    static constexpr std::size_t kElementBytes = sizeof(Value) + 48;

    ArrayElements() = default;
    explicit ArrayElements(std::vector<Value> values);

    std::uint32_t Length() const { return length_; }
    // Drops the elements at length and past it.
    void SetLength(std::uint32_t length);
    // Null for a hole.
    const Value* Find(std::uint32_t index) const;
    Value Get(std::uint32_t index) const;
    // True when the element is new (the array holds one more); the length grows past it.
    bool Set(std::uint32_t index, Value v);
    // Makes a hole; the length stays.
    bool Erase(std::uint32_t index);
    // The elements held.
    std::size_t Count() const { return dense_.size() + sparse_.size(); }
    // Bytes the elements take.
    std::size_t Bytes() const;
    // The first element held at from or past it, null when none: a walk that stays valid
    // while scripts change the array.
    const Value* Next(std::uint32_t from, std::uint32_t& index) const;
    // Calls f(index, value) for each element held, in index order (f must not change the
    // array).
    template <class F>
    void ForEach(F&& f) const {
        for (std::size_t i = 0; i < dense_.size(); ++i) f(static_cast<std::uint32_t>(i), dense_[i]);
        for (const auto& [i, v] : sparse_) f(i, v);
    }
    // The elements from `from` up to `to`, moved to index 0.
    ArrayElements Slice(std::uint32_t from, std::uint32_t to) const;
    // Removes count elements at start and puts inserted there; returns the removed ones.
    // False (nothing changed) when the length would pass kMaxLength.
    bool Splice(std::uint32_t start, std::uint32_t count, const std::vector<Value>& inserted,
                ArrayElements* removed = nullptr);
    // Appends another array's elements (holes stay holes); false when the length would pass
    // kMaxLength.
    bool Append(const ArrayElements& other);
    // The elements held put in the given order at 0, 1, ...; the holes move to the end.
    void Arrange(std::vector<Value> values);
    void Reverse();

  private:
    // Takes the elements that now follow the ordered run into it.
    void Absorb();

    std::vector<Value> dense_;               // indices 0 to dense_.size() - 1
    std::map<std::uint32_t, Value> sparse_;  // indices above dense_.size()
    std::uint32_t length_ = 0;
};

// Whether a property name is an array index ("0" to "4294967294", no sign or leading
// zero), and which.
bool ArrayIndex(const std::string& name, std::uint32_t& index);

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
    ArrayElements elements;  // arrays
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
