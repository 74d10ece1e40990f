// The operators of Flash 5 and later by version (addition, equality, comparison, typeof,
// instanceof) and the class actions (extends, cast, implements).
#include <cmath>
#include <unordered_set>
#include <vector>

#include "platform/swfplayer/avm1/Frame.h"
#include "platform/swfplayer/avm1/Interp.h"

namespace swfplayer::avm1 {

namespace {

bool IsDisplay(const Value& v) {
    return v.IsObject() && (v.o->Is(ObjectKind::Clip) || v.o->Is(ObjectKind::Display));
}

// An object that is not a clip: equality and comparisons convert it.
bool IsPlainObject(const Value& v) {
    return v.IsObject() && !IsDisplay(v);
}

}  // namespace

Value Interp::Add2(const Value& a, const Value& b) {
    if (a.IsNumber() && b.IsNumber()) return Value(a.n + b.n);
    // The right operand is converted first, as Flash does.
    const Value pb = ToPrimitive(b), pa = ToPrimitive(a);
    if (pa.IsString() || pb.IsString()) {
        String* sa = ToString(pa);
        String* sb = ToString(pb);
        if (std::uint64_t(sa->Length()) + sb->Length() > kMaxStringLength)
            throw ScriptAbort{"a string grew past its limit"};
        return Value(Concat(sa, sb));
    }
    return Value(ToNumber(pa) + ToNumber(pb));
}

String* Interp::Concat(String* a, String* b) {
    String* s = strings_.Concat(a, b);
    Work(0);  // the units copied
    return s;
}

bool Interp::Equals2(const Value& a, const Value& b) {
    if (version_ <= 5) {
        // Version 5 first takes what valueOf gives for both operands, the right one first
        // (an object whose valueOf gives an object stays itself), then compares those as
        // later versions compare operands: an object left against anything but an object
        // is asked once more.
        const Value pb = ToPrimitive(b, Hint::Number), pa = ToPrimitive(a, Hint::Number);
        return LooseEquals(pa, pb);
    }
    return LooseEquals(a, b);
}

bool Interp::LooseEquals(const Value& a, const Value& b) {
    // Clips are a kind of their own here: an object against a clip is converted.
    if (a.type == b.type && IsDisplay(a) == IsDisplay(b)) return StrictEquals(a, b);
    // An object against anything else is its valueOf against it (null and undefined
    // too); one whose valueOf gives an object equals nothing else.
    if (IsPlainObject(a)) {
        const Value pa = ToPrimitive(a, Hint::Number);
        return !IsPlainObject(pa) && LooseEquals(pa, b);
    }
    if (IsPlainObject(b)) {
        const Value pb = ToPrimitive(b, Hint::Number);
        return !IsPlainObject(pb) && LooseEquals(a, pb);
    }
    if (a.IsNullish() && b.IsNullish()) return true;
    if (a.IsNullish() || b.IsNullish()) return false;
    if (a.IsNumber() && b.IsString()) return a.n == ToNumber(b);
    if (a.IsString() && b.IsNumber()) return ToNumber(a) == b.n;
    if (a.IsBoolean()) return LooseEquals(Value(a.b ? 1.0 : 0.0), b);
    if (b.IsBoolean()) return LooseEquals(a, Value(b.b ? 1.0 : 0.0));
    // A clip equals only itself.
    return false;
}

namespace {

// a < b on primitives: strings by their text (the empty string after every other), the
// rest as numbers (undefined for NaN).
Value Compare(Interp& in, const Value& a, const Value& b) {
    if (a.IsString() && b.IsString()) {
        if (a.s->Empty() || b.s->Empty()) return Value(b.s->Empty() && !a.s->Empty());
        return Value(in.CompareStrings(*a.s, *b.s) < 0);
    }
    const double na = in.ToNumber(a), nb = in.ToNumber(b);
    if (std::isnan(na) || std::isnan(nb)) return Value();
    return Value(na < nb);
}

}  // namespace

Value Interp::Less2(const Value& a, const Value& b) {
    const Value pa = ToPrimitive(a, Hint::Number);
    if (IsPlainObject(pa)) return Value(false);
    const Value pb = ToPrimitive(b, Hint::Number);
    if (IsPlainObject(pb)) return Value(false);
    return Compare(*this, pa, pb);
}

Value Interp::Greater(const Value& a, const Value& b) {
    const Value pb = ToPrimitive(b, Hint::Number);
    if (IsPlainObject(pb)) return Value(false);
    const Value pa = ToPrimitive(a, Hint::Number);
    if (IsPlainObject(pa)) return Value(false);
    return Compare(*this, pb, pa);
}

bool Interp::StrictEquals(const Value& a, const Value& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case Value::Type::Undefined:
        case Value::Type::Null:
            return true;
        case Value::Type::Boolean:
            return a.b == b.b;
        case Value::Type::Number:
            // A NaN equals its copies (the same variable, the same element), no other NaN.
            return a.n == b.n || (std::isnan(a.n) && Value::SameNaN(a.n, b.n));
        case Value::Type::String:
            return a.s == b.s || SameStrings(*a.s, *b.s);
        case Value::Type::Object:
            return a.o == b.o;
    }
    return false;
}

String* Interp::TypeOf(const Value& v) {
    switch (v.type) {
        case Value::Type::Undefined:
            return names_.undefined;
        case Value::Type::Null:
            return names_.null;
        case Value::Type::Boolean:
            return names_.boolean;
        case Value::Type::Number:
            return names_.number;
        case Value::Type::String:
            return names_.string;
        case Value::Type::Object:
            break;
    }
    if (v.o->Is(ObjectKind::Function)) return names_.function;
    if (v.o->Is(ObjectKind::Clip)) return names_.movieclip;
    if (v.o->Is(ObjectKind::Display) && host_.ReadsAsClip(v.o)) return names_.movieclip;
    return names_.object;
}

namespace {

// Entries of an interface list looked at (each looked up among those seen) for a unit of work.
constexpr std::size_t kInterfacesPerUnit = 8;

// Whether target is among the interfaces proto implements, theirs, and so on nine deep. Each
// prototype's list is looked at once, at the least depth it is reached (interfaces may
// implement each other over and over), the entries walked counted as work.
bool Implements(Interp& in, Object* proto, Object* target) {
    constexpr int kDepth = 9;
    std::vector<Object*> level{proto}, next;
    std::unordered_set<const Object*> seen{proto};
    for (int depth = 0; depth < kDepth && !level.empty(); ++depth) {
        next.clear();
        for (Object* p : level) {
            const std::vector<Object*>& list = p->Interfaces();
            in.Work(list.size() / kInterfacesPerUnit);
            for (Object* i : list) {
                if (i == target) return true;
                if (seen.insert(i).second) next.push_back(i);
            }
        }
        level.swap(next);
    }
    return false;
}

}  // namespace

bool Interp::InstanceOf(const Value& object, const Value& constructor) {
    if (!object.IsObject() || !constructor.IsObject()) return false;
    const Value prototype = GetMember(constructor, names_.prototype);
    if (!prototype.IsObject()) return false;
    int links = 0;
    for (Object* p = object.o->Proto(); p && links < kMaxProtoChain; p = p->Proto(), ++links) {
        if (p == prototype.o) return true;
        // Interfaces are kept on prototypes as the interfaces' prototypes.
        if (Implements(*this, p, prototype.o)) return true;
    }
    return false;
}

void Interp::DoExtends(Frame& f) {
    const Value superclass = Pop(f);
    const Value subclass = Pop(f);
    if (!subclass.IsObject() || !superclass.IsObject()) return;
    const Value superProto = GetMember(superclass, names_.prototype);
    Object* proto = heap_.Make<Object>(superProto.IsObject() ? superProto.o : nullptr);
    DefineOwn(proto, names_.ctor, superclass, property::kDontEnum | property::kVersion6);
    SetMember(subclass, names_.prototype, Value(proto));
}

void Interp::DoCastOp(Frame& f) {
    const Value object = Pop(f);
    const Value constructor = Pop(f);
    Push(InstanceOf(object, constructor) ? object : Value::Null());
}

void Interp::DoImplementsOp(Frame& f) {
    const Value constructor = Pop(f);
    const double count = ToNumber(Pop(f));
    std::vector<Object*> interfaces;
    const std::size_t available = sp_ - f.stackBase;
    const std::size_t n =
        count > 0 ? static_cast<std::size_t>(std::min<double>(count, double(available))) : 0;
    if (n > kFewValues) Work(n);  // each an interface's prototype looked up
    for (std::size_t i = 0; i < n; ++i) {
        const Value iface = Pop(f);
        if (!iface.IsObject()) continue;
        const Value proto = GetMember(iface, names_.prototype);
        if (proto.IsObject()) interfaces.push_back(proto.o);
    }
    if (!constructor.IsObject()) return;
    const Value proto = GetMember(constructor, names_.prototype);
    if (proto.IsObject()) proto.o->SetInterfaces(std::move(interfaces));
}

}  // namespace swfplayer::avm1
