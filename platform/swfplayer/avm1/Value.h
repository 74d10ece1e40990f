#pragma once
// A script value: 16 bytes, copied as bytes. Strings and objects are cells of the heap;
// a value holds them by plain pointer and keeps them alive only while it is reachable from
// a root (see Heap.h).

#include <bit>
#include <cstdint>
#include <type_traits>

namespace swfplayer::avm1 {

class String;
class Object;

struct Value {
    enum class Type : std::uint8_t { Undefined, Null, Boolean, Number, String, Object };

    Type type = Type::Undefined;
    // Set only on the undefined that marks an array's hole (an index never set); reads hand
    // out plain undefined.
    bool hole = false;
    union {
        bool b;
        double n;
        String* s;
        Object* o;
    };

    constexpr Value() : n(0) {}
    constexpr Value(bool v) : type(Type::Boolean), b(v) {}
    // Every NaN made is one of its own: it equals its copies but no other NaN, as Flash
    // keeps each number it makes apart (its spare bits tell them apart).
    constexpr Value(double v) : type(Type::Number), n(v) {
        if (v != v && !std::is_constant_evaluated()) n = FreshNaN();
    }
    constexpr Value(int v) : type(Type::Number), n(v) {}
    Value(String* v) : type(v ? Type::String : Type::Undefined), s(v) {}
    Value(Object* v) : type(v ? Type::Object : Type::Null), o(v) {}
    // Not a string: a literal would become true.
    Value(const char*) = delete;

    static constexpr Value Null() {
        Value v;
        v.type = Type::Null;
        return v;
    }
    static constexpr Value Hole() {
        Value v;
        v.hole = true;
        return v;
    }

    bool IsUndefined() const { return type == Type::Undefined; }
    bool IsNull() const { return type == Type::Null; }
    bool IsNullish() const { return type <= Type::Null; }
    bool IsBoolean() const { return type == Type::Boolean; }
    bool IsNumber() const { return type == Type::Number; }
    bool IsString() const { return type == Type::String; }
    bool IsObject() const { return type == Type::Object; }
    bool IsHole() const { return type == Type::Undefined && hole; }

    // Whether two NaNs are copies of one.
    static bool SameNaN(double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    }

  private:
    static double FreshNaN() {
        thread_local std::uint64_t made = 0;
        return std::bit_cast<double>(0x7FF8000000000000u | (++made & 0x0007FFFFFFFFFFFFu));
    }
};

static_assert(sizeof(Value) == 16);
static_assert(std::is_trivially_copyable_v<Value>);

}  // namespace swfplayer::avm1
