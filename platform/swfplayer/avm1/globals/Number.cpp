// Flash Player 8's Number.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Arguments.h"
#include "platform/swfplayer/avm1/globals/Install.h"
#include "platform/swfplayer/avm1/globals/Natives.h"

namespace swfplayer::avm1 {

namespace {

constexpr std::uint16_t kMethod = property::kDontEnum | property::kDontDelete;

Object* AllocateNumber(Interp& in, Object* proto) {
    return in.GetHeap().Make<BoxedObject>(proto, Value::Hole());
}

Value Construct(Interp& in, Value self, std::span<const Value> args) {
    const double n = args.empty() ? 0 : in.ToNumber(args[0]);
    if (self.IsObject() && self.o->Is(ObjectKind::Boxed)) {
        auto* boxed = static_cast<BoxedObject*>(self.o);
        if (boxed->primitive.IsHole()) {
            boxed->primitive = Value(n);
            return self;
        }
    }
    return Value(n);
}

// The number `this` holds: a number or a Number object; null for anything else.
const Value* ThisNumber(const Value& self) {
    if (self.IsNumber()) return &self;
    if (self.IsObject() && self.o->Is(ObjectKind::Boxed)) {
        const Value& p = static_cast<BoxedObject*>(self.o)->primitive;
        if (p.IsNumber()) return &p;
    }
    return nullptr;
}

Value ValueOf(Interp&, Value self, std::span<const Value>) {
    const Value* n = ThisNumber(self);
    return n ? *n : Value();
}

// Other radixes write the number as the player's 32-bit integer: fractions cut, NaN and
// numbers outside the range as its lowest value, whose digits come out as the player
// writes them (negating it leaves it negative, so its remainders are negative too).
std::u16string RadixDigits(double n, int radix) {
    std::int32_t v = std::isnan(n) || n >= 2147483648.0 || n < -2147483648.0
                         ? std::numeric_limits<std::int32_t>::min()
                         : static_cast<std::int32_t>(n);
    std::u16string digits;
    const bool negative = v < 0;
    if (negative) v = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v));
    do {
        const int d = v % radix;
        digits.insert(digits.begin(), static_cast<char16_t>(d < 10 ? u'0' + d : u'a' + d - 10));
        v /= radix;
    } while (v != 0);
    if (negative) digits.insert(digits.begin(), u'-');
    return digits;
}

Value ToStringMethod(Interp& in, Value self, std::span<const Value> args) {
    const Value* n = ThisNumber(self);
    if (!n) return Value();
    const Value radixArg = Arg(args, 0);
    const double radix = radixArg.IsUndefined() ? 10 : in.ToInteger(radixArg);
    if (radix < 2 || radix > 36 || radix == 10) return Value(in.NumberToString(n->n));
    return Value(in.Str().Make(RadixDigits(n->n, static_cast<int>(radix))));
}

}  // namespace

void InstallNumber(Interp& in) {
    Object* proto = in.NewObject(in.protos.object);
    in.protos.number = proto;
    FunctionObject* ctor = in.NewNative(Construct);
    ctor->allocate = AllocateNumber;
    in.DefineOwn(ctor, in.N().prototype, Value(proto), kMethod);
    in.DefineOwn(proto, in.N().constructor, Value(static_cast<Object*>(ctor)), property::kDontEnum);
    in.DefineOwn(proto, in.N().valueOf, Value(in.NewNative(ValueOf)), kMethod);
    in.DefineOwn(proto, in.N().toString, Value(in.NewNative(ToStringMethod)), kMethod);
    // ASnative's numbers: valueOf, toString, the constructor.
    RegisterNative(in, 106, 0, ValueOf);
    RegisterNative(in, 106, 1, ToStringMethod);
    RegisterNative(in, 106, 2, Construct);

    const struct {
        const char* name;
        double value;
    } constants[] = {
        {"MAX_VALUE", std::numeric_limits<double>::max()},
        {"MIN_VALUE", std::numeric_limits<double>::denorm_min()},
        {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"NEGATIVE_INFINITY", -std::numeric_limits<double>::infinity()},
        {"POSITIVE_INFINITY", std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : constants)
        in.DefineOwn(ctor, in.Intern(c.name), Value(c.value), kMethod | property::kReadOnly);
    in.DefineOwn(in.Global(), in.Intern("Number"), Value(static_cast<Object*>(ctor)), property::kDontEnum);
}

}  // namespace swfplayer::avm1
