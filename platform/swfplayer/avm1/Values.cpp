// Conversions on values by the version of the running code: numbers, strings, booleans,
// primitives (the valueOf and toString calls on objects), objects and integers.
#include <cmath>

#include "platform/NumberCast.h"
#include "platform/swfplayer/avm1/Convert.h"
#include "platform/swfplayer/avm1/Frame.h"
#include "platform/swfplayer/avm1/Interp.h"

namespace swfplayer::avm1 {

namespace {

bool IsFunction(const Value& v) {
    return v.IsObject() && v.o->Is(ObjectKind::Function);
}

bool IsDisplay(const Object* o) {
    return o->Is(ObjectKind::Clip) || o->Is(ObjectKind::Display);
}

}  // namespace

double Interp::StringToNumber(const String& s) {
    std::size_t read = 0;
    const double n = avm1::StringToNumber(s, version_, &read);
    // Reading a long number is work: a dozen nanoseconds or so a character (scanned,
    // copied, checked and read), half an action.
    Spend(read / 2);
    return n;
}

double Interp::ToNumber(const Value& v) {
    switch (v.type) {
        case Value::Type::Number:
            return v.n;
        case Value::Type::Undefined:
        case Value::Type::Null:
            return version_ <= 6 ? 0 : NAN;
        case Value::Type::Boolean:
            return v.b ? 1 : 0;
        case Value::Type::String:
            return StringToNumber(*v.s);
        case Value::Type::Object:
            break;
    }
    if (IsDisplay(v.o)) return NAN;
    // A function is 0 to version 5's arithmetic.
    if (version_ <= 5 && IsFunction(v)) return 0;
    const Value p = ToPrimitive(v, Hint::Number);
    if (p.IsObject()) return NAN;
    return ToNumber(p);
}

String* Interp::ToString(const Value& v) {
    switch (v.type) {
        case Value::Type::String:
            return v.s;
        case Value::Type::Number:
            return NumberToString(v.n);
        case Value::Type::Undefined:
            return version_ <= 6 ? names_.empty : names_.undefined;
        case Value::Type::Null:
            return names_.null;
        case Value::Type::Boolean:
            if (version_ <= 4) return strings_.Index(v.b ? 1 : 0);
            return v.b ? names_.true_ : names_.false_;
        case Value::Type::Object:
            break;
    }
    if (IsDisplay(v.o)) {
        String* path = host_.TargetPath(v.o);
        return path ? path : names_.empty;
    }
    // A String object is its text: its toString is not asked.
    if (v.o->Is(ObjectKind::Boxed)) {
        const Value& inner = static_cast<const BoxedObject*>(v.o)->primitive;
        if (inner.IsString()) return inner.s;
    }
    // A toString that gives anything but a string, or one too far up the chain to find,
    // leaves the object its type's name.
    NativeScope scope(*this);
    Value fn, result;
    Object* holder = nullptr;
    // super's text is its class's toString called on this.
    Object* from = v.o;
    Value self = v;
    if (v.o->Is(ObjectKind::Super)) {
        auto* super = static_cast<SuperObject*>(v.o);
        from = super->start;
        self = Value(super->self);
    }
    if (GetFromChain(from, names_.toString, self, fn, &holder, true) && IsFunction(fn)) {
        result = CallWithHome(fn, self, {}, holder);
        if (result.IsString()) return result.s;
    }
    return strings_.InternLatin1(IsFunction(v) ? "[type Function]" : "[type Object]");
}

bool Interp::ToBoolean(const Value& v) {
    switch (v.type) {
        case Value::Type::Boolean:
            return v.b;
        case Value::Type::Number:
            return v.n != 0 && !std::isnan(v.n);
        case Value::Type::String:
            // Movies before 7 take a string's truth from its number ("1" true, "abc" false).
            if (version_ >= 7) return !v.s->Empty();
            {
                const double n = StringToNumber(*v.s);
                return n != 0 && !std::isnan(n);
            }
        case Value::Type::Object:
            return true;
        default:
            return false;
    }
}

Value Interp::ToPrimitive(const Value& v, Hint hint) {
    if (!v.IsObject() || IsDisplay(v.o)) return v;
    Object* o = v.o;
    // A Date prefers its text from version 6 on; before, it is a number like any object.
    const bool text =
        hint == Hint::String || (hint == Hint::None && o->Is(ObjectKind::Date) && version_ >= 6);
    String* name = text ? names_.toString : names_.valueOf;
    NativeScope scope(*this);
    Value fn;
    Object* holder = nullptr;
    // Without a method to call an object is undefined; one that gives an object leaves the
    // object itself, which the operators then take as NaN or by its toString. A clip given
    // is taken as it is (its text is its path), with no toString asked of the object.
    if (!GetFromChain(o, name, v, fn, &holder) || !IsFunction(fn)) return Value();
    const Value result = CallWithHome(fn, v, {}, holder);
    return result.IsObject() && !IsDisplay(result.o) ? v : result;
}

Object* Interp::ToObject(const Value& v) {
    if (v.IsObject()) return v.o;
    if (v.IsNullish()) return nullptr;
    Object* proto = PrototypeOf(v);
    return heap_.Make<BoxedObject>(proto ? proto : protos.object, v);
}

double Interp::ToInteger(const Value& v) {
    const double n = ToNumber(v);
    if (std::isnan(n)) return 0;
    return std::trunc(n);
}

std::int32_t Interp::ToInt32(const Value& v) {
    return WrappedInt32(ToNumber(v));
}

std::uint32_t Interp::ToUint32(const Value& v) {
    return static_cast<std::uint32_t>(WrappedInt32(ToNumber(v)));
}

String* Interp::TraceText(const Value& v) {
    if (v.IsUndefined()) return names_.undefined;
    return ToString(v);
}

String* Interp::NumberToString(double n) {
    String* s = avm1::NumberToString(strings_, n);
    // A conversion may run where a script cannot be stopped: its digits are spent.
    Spend(strings_.TakeWork());
    return s;
}

String* Interp::Key(const Value& v) {
    if (v.IsString() && v.s->Interned()) return v.s;
    if (v.IsNumber()) {
        const double n = v.n;
        if (n >= 0 && n < 1024 && n == std::floor(n)) return strings_.Index(static_cast<std::uint32_t>(n));
    }
    // A name made by the script is hashed, looked up and, when new, copied and folded.
    String* key = strings_.Intern(v.IsString() ? v.s : ToString(v));
    ChargeStrings();
    return key;
}

}  // namespace swfplayer::avm1
