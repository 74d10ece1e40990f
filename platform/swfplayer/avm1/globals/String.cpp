// Flash Player 8's String. Positions count UTF-16 units; the methods work on the string
// `this` converts to (a String object gives the string it holds).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Arguments.h"
#include "platform/swfplayer/avm1/globals/Install.h"
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/avm1/globals/TextCase.h"

namespace swfplayer::avm1 {

namespace {

constexpr std::uint16_t kMethod = property::kDontEnum | property::kDontDelete;

// `new String` makes the object with this marker for its constructor to fill.
Object* AllocateString(Interp& in, Object* proto) {
    return in.GetHeap().Make<BoxedObject>(proto, Value::Hole());
}

BoxedObject* Fresh(const Value& self) {
    if (!self.IsObject() || !self.o->Is(ObjectKind::Boxed)) return nullptr;
    auto* boxed = static_cast<BoxedObject*>(self.o);
    return boxed->primitive.IsHole() ? boxed : nullptr;
}

String* ThisString(Interp& in, const Value& self) {
    if (self.IsString()) return self.s;
    if (self.IsObject() && self.o->Is(ObjectKind::Boxed)) {
        const Value& p = static_cast<BoxedObject*>(self.o)->primitive;
        if (p.IsString()) return p.s;
    }
    return in.ToString(self);
}

// A position argument: a 32-bit integer as Flash takes it (NaN and undefined are 0,
// 4294967297 is 1).
double Position(Interp& in, const Value& v) {
    return in.ToInt32(v);
}

Value Construct(Interp& in, Value self, std::span<const Value> args) {
    String* s = args.empty() ? in.N().empty : in.ToString(args[0]);
    if (BoxedObject* boxed = Fresh(self)) {
        boxed->primitive = Value(s);
        in.DefineOwn(boxed, in.N().length, Value(static_cast<double>(s->Length())), kMethod);
        return self;
    }
    return Value(s);
}

Value ValueOf(Interp& in, Value self, std::span<const Value>) {
    if (self.IsString()) return self;
    if (self.IsObject() && self.o->Is(ObjectKind::Boxed)) {
        const Value& p = static_cast<BoxedObject*>(self.o)->primitive;
        if (p.IsString()) return p;
    }
    (void)in;
    return Value();
}

Value CharAt(Interp& in, Value self, std::span<const Value> args) {
    String* s = ThisString(in, self);
    const double i = Position(in, Arg(args, 0));
    if (i < 0 || i >= s->Length()) return Value(in.N().empty);
    return Value(in.Substring(s, static_cast<std::uint32_t>(i), 1));
}

Value CharCodeAt(Interp& in, Value self, std::span<const Value> args) {
    String* s = ThisString(in, self);
    const double i = Position(in, Arg(args, 0));
    // Past the end, version 5 answers 0.
    if (i >= s->Length() && in.Version() < 6) return Value(0.0);
    if (i < 0 || i >= s->Length()) return Value(std::numeric_limits<double>::quiet_NaN());
    return Value(static_cast<double>(s->At(static_cast<std::uint32_t>(i))));
}

Value ConcatMethod(Interp& in, Value self, std::span<const Value> args) {
    String* s = ThisString(in, self);
    for (const Value& v : args) s = in.Concat(s, in.ToString(v));
    return Value(s);
}

Value FromCharCode(Interp& in, Value, std::span<const Value> args) {
    std::u16string units;
    in.Work(args.size());
    // A code of 0 ends the string (the codes after it are still converted). Version 5's
    // strings are of bytes: a code above 255 is two of them, its high byte first, and a
    // zero byte ends the string too.
    const bool bytes = in.Version() <= 5;
    bool ended = false;
    auto add = [&](char16_t unit) {
        ended |= unit == 0;
        if (!ended) units.push_back(unit);
    };
    for (const Value& v : args) {
        const auto unit = static_cast<char16_t>(in.ToUint32(v) & 0xFFFF);
        if (bytes && unit > 0xFF) {
            add(unit >> 8);
            add(unit & 0xFF);
        } else {
            add(unit);
        }
    }
    return Value(in.Str().Make(units));
}

// A place the needle may start costs as much as a few units read one by one: found, and its
// first units compared, before any long run of them.
constexpr std::uint64_t kPlaceUnits = 8;

// The first place from from to last (both in s) that holds unit, or last + 1 when none does;
// backwards, the last place from last down to from, or from - 1. The units passed over are
// counted as work.
std::int64_t NextPlace(Interp& in, String* s, char16_t unit, std::uint32_t from, std::uint32_t last,
                       bool backwards) {
    const std::int64_t none = backwards ? std::int64_t(from) - 1 : std::int64_t(last) + 1;
    const std::size_t count = last - from + 1;
    std::int64_t at = none;
    if (!s->Wide()) {
        if (unit <= 0xFF) {
            const std::uint8_t* units = s->NarrowUnits() + from;
            const void* found = backwards ? memrchr(units, unit, count) : std::memchr(units, unit, count);
            if (found) at = from + (static_cast<const std::uint8_t*>(found) - units);
        }
        in.Str().CountBlocks(backwards ? last + 1 - (at == none ? from : at) : (at == none ? last + 1 : at) - from);
        return at;
    }
    const char16_t* units = s->WideUnits();
    if (backwards) {
        for (std::int64_t i = last; i >= std::int64_t(from) && at == none; --i)
            if (units[i] == unit) at = i;
    } else {
        const char16_t* found = std::find(units + from, units + last + 1, unit);
        if (found != units + last + 1) at = found - units;
    }
    in.Str().CountUnits(backwards ? last + 1 - (at == none ? from : at) : (at == none ? last + 1 : at) - from);
    return at;
}

// Where needle occurs in s from from up to last (the last place it may start), searching
// forwards or backwards; -1 when nowhere. Every place looked at and every unit compared is
// counted as work.
double Search(Interp& in, String* s, String* needle, std::uint32_t from, std::uint32_t last, bool backwards) {
    const std::uint32_t m = needle->Length();
    if (m == 0) return backwards ? last : from;
    Strings& strings = in.Str();
    std::int64_t i = backwards ? last : from;
    for (;;) {
        i = NextPlace(in, s, needle->At(0), backwards ? from : std::uint32_t(i), backwards ? std::uint32_t(i) : last,
                      backwards);
        if (i < std::int64_t(from) || i > std::int64_t(last)) break;
        const std::uint32_t same = SameUnitsFrom(*s, std::uint32_t(i) + 1, *needle, 1, m - 1);
        strings.CountBlocks(std::uint64_t(same) << (s->Wide() || needle->Wide() ? 1 : 0));
        strings.CountUnits(kPlaceUnits);
        in.ChargeStrings();
        if (same == m - 1) return static_cast<double>(i);
        if (backwards ? i == std::int64_t(from) : i == std::int64_t(last)) break;
        i += backwards ? -1 : 1;
    }
    in.ChargeStrings();
    return -1;
}

// Where needle occurs in s at or after from (-1 when nowhere).
double Find(Interp& in, String* s, String* needle, std::uint32_t from) {
    const std::uint32_t n = s->Length(), m = needle->Length();
    if (m > n || from > n - m) return -1;
    return Search(in, s, needle, from, n - m, false);
}

Value IndexOf(Interp& in, Value self, std::span<const Value> args) {
    if (args.empty()) return Value();
    String* s = ThisString(in, self);
    String* needle = in.ToString(Arg(args, 0));
    const double from = args.size() > 1 ? Position(in, args[1]) : 0;
    if (from > s->Length()) return Value(-1);
    return Value(Find(in, s, needle, static_cast<std::uint32_t>(std::max(from, 0.0))));
}

Value LastIndexOf(Interp& in, Value self, std::span<const Value> args) {
    if (args.empty()) return Value();
    String* s = ThisString(in, self);
    String* needle = in.ToString(Arg(args, 0));
    const std::uint32_t n = s->Length(), m = needle->Length();
    double from = args.size() > 1 && !args[1].IsUndefined() ? Position(in, args[1]) : n;
    if (from < 0 || m > n) return Value(-1);
    from = std::min<double>(from, n - m);
    return Value(Search(in, s, needle, 0, static_cast<std::uint32_t>(from), true));
}

Value Part(Interp& in, String* s, double begin, double end) {
    if (end <= begin) return Value(in.N().empty);
    return Value(in.Substring(s, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end - begin)));
}

Value Slice(Interp& in, Value self, std::span<const Value> args) {
    if (args.empty()) return Value();
    String* s = ThisString(in, self);
    const double n = s->Length();
    const double begin = RelativeIndex(Position(in, Arg(args, 0)), n);
    const double end =
        args.size() > 1 && !args[1].IsUndefined() ? RelativeIndex(Position(in, args[1]), n) : n;
    return Part(in, s, begin, end);
}

Value Substr(Interp& in, Value self, std::span<const Value> args) {
    if (args.empty()) return Value();
    String* s = ThisString(in, self);
    const double n = s->Length();
    const double begin = RelativeIndex(Position(in, Arg(args, 0)), n);
    if (args.size() < 2 || args[1].IsUndefined()) return Part(in, s, begin, n);
    double count = Position(in, args[1]);
    if (count < 0) {
        // A negative count is counted back from the length, and then the part has to end
        // before the string does.
        count += n;
        if (begin + count >= n) return Value(in.N().empty);
    }
    // The end is a 32-bit sum: past 2^31 it is nothing.
    const double end = begin + count;
    if (end > 2147483647.0) return Value(in.N().empty);
    return Part(in, s, begin, std::min(end, n));
}

Value Substring(Interp& in, Value self, std::span<const Value> args) {
    if (args.empty()) return Value();
    String* s = ThisString(in, self);
    const double n = s->Length();
    auto clamp = [&](const Value& v) { return std::clamp(Position(in, v), 0.0, n); };
    double begin = clamp(Arg(args, 0));
    double end = args.size() > 1 && !args[1].IsUndefined() ? clamp(args[1]) : n;
    if (begin > end) std::swap(begin, end);
    return Part(in, s, begin, end);
}

Value Split(Interp& in, Value self, std::span<const Value> args) {
    String* s = ThisString(in, self);
    ArrayObject* out = in.NewArray();
    double limit = 4294967295.0;
    if (args.size() > 1 && !args[1].IsUndefined()) limit = Position(in, args[1]);
    const Value separator = Arg(args, 0);
    // Without a separator the string stays whole (whatever the limit); version 5 splits at
    // commas instead, and keeps the string whole at an empty separator or one of more than
    // one character (up to the limit: none at a limit of 0).
    const bool version5 = in.Version() < 6;
    if (separator.IsUndefined() && !version5) {
        out->Push(in, Value(s));
        return Value(static_cast<Object*>(out));
    }
    String* sep = separator.IsUndefined() ? in.Intern(",") : in.ToString(separator);
    const std::uint32_t n = s->Length();
    if (sep->Empty() && version5) {
        out->Push(in, Value(s));
        return Value(static_cast<Object*>(out));
    }
    // Version 5 converts a separator object once more when it is not empty.
    if (version5 && separator.IsObject()) sep = in.ToString(separator);
    if (limit <= 0) return Value(static_cast<Object*>(out));
    if (sep->Length() > 1 && version5) {
        out->Push(in, Value(s));
        return Value(static_cast<Object*>(out));
    }
    if (sep->Empty()) {
        for (std::uint32_t i = 0; i < n && out->Length() < limit; ++i) {
            in.Work(1);
            out->Push(in, Value(in.Substring(s, i, 1)));
        }
        return Value(static_cast<Object*>(out));
    }
    std::uint32_t from = 0;
    while (out->Length() < limit) {
        const double at = Find(in, s, sep, from);
        if (at < 0) {
            out->Push(in, Value(in.Substring(s, from, n - from)));
            break;
        }
        const auto i = static_cast<std::uint32_t>(at);
        in.Work(1);
        out->Push(in, Value(in.Substring(s, from, i - from)));
        from = i + sep->Length();
    }
    return Value(static_cast<Object*>(out));
}

template <char16_t (*Map)(char16_t)>
Value ChangeCase(Interp& in, Value self, std::span<const Value>) {
    String* s = ThisString(in, self);
    // Read, mapped and made again unit by unit: paid before.
    in.Str().CountUnits(2 * std::uint64_t(s->Length()));
    in.ChargeStrings();
    std::u16string units = s->ToU16();
    for (char16_t& c : units) c = Map(c);
    return Value(in.Str().Make(units));
}

}  // namespace

void InstallString(Interp& in) {
    Object* proto = in.NewObject(in.protos.object);
    in.protos.string = proto;
    FunctionObject* ctor = in.NewNative(Construct);
    in.protos.stringConstructor = ctor;
    ctor->allocate = AllocateString;
    in.DefineOwn(ctor, in.N().prototype, Value(proto), kMethod);
    in.DefineOwn(proto, in.N().constructor, Value(static_cast<Object*>(ctor)), property::kDontEnum);
    in.DefineOwn(ctor, in.Intern("fromCharCode"), Value(in.NewNative(FromCharCode)), kMethod);

    const struct {
        const char* name;
        NativeFn fn;
    } methods[] = {
        {"valueOf", ValueOf},
        {"toString", ValueOf},
        {"charAt", CharAt},
        {"charCodeAt", CharCodeAt},
        {"concat", ConcatMethod},
        {"indexOf", IndexOf},
        {"lastIndexOf", LastIndexOf},
        {"slice", Slice},
        {"substr", Substr},
        {"substring", Substring},
        {"split", Split},
        {"toLowerCase", ChangeCase<LowerUnit>},
        {"toUpperCase", ChangeCase<UpperUnit>},
    };
    for (const auto& m : methods) in.DefineOwn(proto, in.Intern(m.name), Value(in.NewNative(m.fn)), kMethod);
    // ASnative's numbers: the constructor, the methods in Flash's order, fromCharCode.
    constexpr int kCategory = 251;
    const NativeFn numbered[] = {Construct,
                                 ValueOf,
                                 ValueOf,
                                 ChangeCase<UpperUnit>,
                                 ChangeCase<LowerUnit>,
                                 CharAt,
                                 CharCodeAt,
                                 ConcatMethod,
                                 IndexOf,
                                 LastIndexOf,
                                 Slice,
                                 Substring,
                                 Split,
                                 Substr,
                                 FromCharCode};
    for (int i = 0; i < static_cast<int>(std::size(numbered)); ++i)
        RegisterNative(in, kCategory, i, numbered[i]);
    in.DefineOwn(in.Global(), in.Intern("String"), Value(static_cast<Object*>(ctor)), property::kDontEnum);
}

}  // namespace swfplayer::avm1
