// The global functions: escape, unescape, parseInt, parseFloat, isNaN, isFinite,
// ASSetPropFlags, ASnative, ASSetNative, ASSetNativeAccessor, updateAfterEvent (nothing to
// do until the host puts its own), and the NaN and Infinity globals.
#include <cmath>
#include <limits>
#include <vector>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Arguments.h"
#include "platform/swfplayer/avm1/globals/Escape.h"
#include "platform/swfplayer/avm1/globals/Install.h"
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/avm1/globals/ParseNumber.h"

namespace swfplayer::avm1 {

namespace {

// ASnative's category of these functions.
constexpr int kCategory = 100;
// Names ASSetPropFlags and ASSetNative take from one list, at most.
constexpr std::size_t kMaxNames = 1u << 16;
// A name of a list given as an array: a member read by a name made, converted and made a
// name, in units of work.
constexpr std::uint64_t kListedNameUnits = 4;

// What reading a unit of a text costs these functions, in units read one by one
// (Strings::CountUnits): paid for the whole text before it is read, so that a text whose
// reading the budget cannot pay is never begun.
constexpr std::uint64_t kEscapeReads = 6;      // a unit written as up to twelve bytes
constexpr std::uint64_t kParseIntReads = 1;    // a digit taken into the number
constexpr std::uint64_t kParseFloatReads = 6;  // a digit copied, checked, then read by the C library

void PayForText(Interp& in, const String& text, std::uint64_t reads) {
    in.Str().CountUnits(reads * text.Length());
    in.ChargeStrings();
}

Value EscapeFn(Interp& in, Value, std::span<const Value> args) {
    if (args.empty()) return Value();
    String* text = in.ToString(args[0]);
    PayForText(in, *text, kEscapeReads);
    return Value(Escape(in.Str(), *text, in.Version()));
}

Value UnescapeFn(Interp& in, Value, std::span<const Value> args) {
    if (args.empty()) return Value();
    String* text = in.ToString(args[0]);
    PayForText(in, *text, kEscapeReads);
    return Value(Unescape(in.Str(), *text, in.Version()));
}

Value ParseIntFn(Interp& in, Value, std::span<const Value> args) {
    if (args.empty()) return Value();
    // The radix is converted first; the text is not read when it is out of range.
    int radix = 0;
    if (args.size() >= 2) {
        const double r = std::trunc(in.ToNumber(args[1]));
        if (!(r >= 2 && r <= 36)) return Value(NAN);
        radix = static_cast<int>(r);
    }
    String* text = in.ToString(args[0]);
    PayForText(in, *text, kParseIntReads);
    return Value(ParseInt(*text, radix));
}

Value ParseFloatFn(Interp& in, Value, std::span<const Value> args) {
    if (args.empty()) return Value();
    String* text = in.ToString(args[0]);
    PayForText(in, *text, kParseFloatReads);
    return Value(ParseFloat(*text));
}

Value IsNaNFn(Interp& in, Value, std::span<const Value> args) {
    return Value(args.empty() || std::isnan(in.ToNumber(args[0])));
}

Value IsFiniteFn(Interp& in, Value, std::span<const Value> args) {
    return Value(!args.empty() && std::isfinite(in.ToNumber(args[0])));
}

// The names of a list: "a,b,c" (split at the commas, nothing trimmed) or an array's elements.
std::vector<String*> NameList(Interp& in, const Value& list) {
    std::vector<String*> names;
    if (list.IsObject()) {
        const double length = in.ToNumber(in.GetMember(list, in.N().length));
        const std::size_t count =
            length > 0 ? static_cast<std::size_t>(std::min(length, double(kMaxNames))) : 0;
        in.Work(kListedNameUnits * std::uint64_t(count));
        for (std::size_t i = 0; i < count; ++i)
            names.push_back(in.Str().Intern(
                in.ToString(in.GetMember(list, in.Str().Index(static_cast<std::uint32_t>(i))))));
        return names;
    }
    String* text = in.ToString(list);
    in.Work(text->Length() / 16);
    std::uint32_t begin = 0;
    for (std::uint32_t i = 0; i <= text->Length() && names.size() < kMaxNames; ++i) {
        if (i < text->Length() && text->At(i) != u',') continue;
        names.push_back(in.Str().Intern(in.Str().Substring(text, begin, i - begin)));
        begin = i + 1;
    }
    return names;
}

std::uint16_t FlagBits(Interp& in, const Value& v) {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(in.ToInt32(v)) & property::kScriptBits);
}

// ASSetPropFlags(object, names, set, clear): each named own property (every one for null)
// gets (flags & ~clear) | set.
Value ASSetPropFlags(Interp& in, Value, std::span<const Value> args) {
    if (args.size() < 3 || !args[0].IsObject()) return Value();
    Object* object = args[0].o;
    const std::uint16_t set = FlagBits(in, args[2]);
    const std::uint16_t clear = FlagBits(in, Arg(args, 3));
    auto flagsOf = [&](std::uint16_t flags) { return static_cast<std::uint16_t>((flags & ~clear) | set); };
    auto apply = [&](Property& p) { p.SetFlags(flagsOf(p.Flags())); };
    auto applyProto = [&] {
        if (object->HasProtoProperty()) object->SetProtoFlags(flagsOf(object->ProtoFlags()));
    };
    // An array's length is a property of its own too.
    auto* array = object->Is(ObjectKind::Array) ? static_cast<ArrayObject*>(object) : nullptr;
    auto applyLength = [&] {
        if (array) array->SetLengthFlags(flagsOf(array->LengthFlags()));
    };
    if (args[1].IsNull()) {
        in.Work(object->Own().Entries().size() / 16);
        for (Property& p : object->Own().Entries())
            if (p.name) apply(p);
        applyProto();
        applyLength();
        return Value();
    }
    for (String* name : NameList(in, args[1])) {
        if (in.SameName(name, in.N().proto))
            applyProto();
        else if (array && in.SameName(name, in.N().length))
            applyLength();
        else if (Property* p = object->Own().Find(name, in.CaseSensitive()))
            apply(*p);
    }
    return Value();
}

Value ASnative(Interp& in, Value, std::span<const Value> args) {
    const double category = in.ToNumber(Arg(args, 0)), index = in.ToNumber(Arg(args, 1));
    if (!(category >= 0 && category < 65536 && index >= 0 && index < 65536)) return Value();
    FunctionObject* f = MakeRegisteredNative(in, static_cast<int>(category), static_cast<int>(index));
    return f ? Value(static_cast<Object*>(f)) : Value();
}

// A name of ASSetNative's list may start with the version that sees it ("6addListener").
std::uint16_t VersionPrefix(Interp& in, String*& name) {
    if (name->Empty() || name->At(0) < u'5' || name->At(0) > u'9') return 0;
    const char16_t v = name->At(0);
    name = in.Str().Intern(in.Str().Substring(name, 1, name->Length() - 1));
    switch (v) {
        case u'6':
            return property::kVersion6;
        case u'7':
            return property::kVersion7;
        case u'8':
            return property::kVersion8;
        case u'9':
            return property::kVersion9;
        default:
            return 0;
    }
}

// ASSetNative(object, category, names, first): object[names[i]] = ASnative(category, first + i).
// ASSetNativeAccessor: getter first + 2i, setter first + 2i + 1.
void SetNatives(Interp& in, std::span<const Value> args, bool accessors) {
    if (args.size() < 3 || !args[0].IsObject()) return;
    const double category = in.ToNumber(args[1]);
    const double first = args.size() >= 4 ? in.ToNumber(args[3]) : 0;
    if (!(category >= 0 && category < 65536 && first >= 0 && first < 65536)) return;
    const auto names = NameList(in, args[2]);
    for (std::size_t i = 0; i < names.size(); ++i) {
        String* name = names[i];
        const std::uint16_t flags = VersionPrefix(in, name);
        const int c = static_cast<int>(category);
        const double at = first + (accessors ? 2.0 : 1.0) * static_cast<double>(i);
        if (at + 1 >= 65536) break;
        const int index = static_cast<int>(at);
        if (accessors) {
            FunctionObject* getter = MakeRegisteredNative(in, c, index);
            if (getter)
                DefineAccessor(in, args[0].o, name, getter, MakeRegisteredNative(in, c, index + 1), flags);
        } else if (FunctionObject* f = MakeRegisteredNative(in, c, index)) {
            in.DefineOwn(args[0].o, name, Value(static_cast<Object*>(f)), flags);
        }
    }
}

Value ASSetNative(Interp& in, Value, std::span<const Value> args) {
    SetNatives(in, args, false);
    return Value();
}

Value ASSetNativeAccessor(Interp& in, Value, std::span<const Value> args) {
    SetNatives(in, args, true);
    return Value();
}

// ASnative(100, 4): trace as a function.
Value TraceFn(Interp& in, Value, std::span<const Value> args) {
    String* text = in.TraceText(Arg(args, 0));
    PayForText(in, *text, 1);  // written out unit by unit
    in.Host().Trace(text->ToLogText());
    return Value();
}

Value Nothing(Interp&, Value, std::span<const Value>) {
    return Value();
}

// NaN and Infinity: movies of version 4 and earlier had neither.
Value NumberConstant(Interp& in, Value, std::span<const Value>) {
    if (in.Version() < 5) return Value();
    if (in.NativeData() != 0) return Value(INFINITY);
    // The global NaN is one number: every read of it equals every other.
    Value nan(0.0);
    nan.n = std::numeric_limits<double>::quiet_NaN();
    return nan;
}

}  // namespace

void InstallGlobalFunctions(Interp& in) {
    Object* global = in.Global();
    constexpr std::uint16_t kGlobal = property::kDontEnum;
    DefineMethod(in, global, "escape", EscapeFn, kGlobal, kCategory, 0);
    DefineMethod(in, global, "unescape", UnescapeFn, kGlobal, kCategory, 1);
    DefineMethod(in, global, "parseInt", ParseIntFn, kGlobal, kCategory, 2);
    DefineMethod(in, global, "parseFloat", ParseFloatFn, kGlobal, kCategory, 3);
    DefineMethod(in, global, "trace", TraceFn, kGlobal, kCategory, 4);
    DefineMethod(in, global, "isNaN", IsNaNFn, kGlobal);
    DefineMethod(in, global, "isFinite", IsFiniteFn, kGlobal);
    DefineMethod(in, global, "ASSetPropFlags", ASSetPropFlags, kGlobal);
    DefineMethod(in, global, "ASnative", ASnative, kGlobal);
    DefineMethod(in, global, "ASSetNative", ASSetNative, kGlobal);
    DefineMethod(in, global, "ASSetNativeAccessor", ASSetNativeAccessor, kGlobal);
    DefineMethod(in, global, "updateAfterEvent", Nothing, kGlobal);
    // The player's debugging aids, which do nothing here. AsSetupError is defined in
    // ActionScript; enableDebugConsole is a bare function (no __proto__, no constructor).
    DefineMethod(in, global, "showRedrawRegions", Nothing, kGlobal);
    WithPrototype(in, DefineMethod(in, global, "AsSetupError", Nothing, kGlobal));
    FunctionObject* console = in.NewNative(Nothing);
    console->DeleteProto();
    if (Property* p = console->Own().Find(in.N().constructor, true)) console->Own().Remove(*p);
    in.DefineOwn(global, in.Intern("enableDebugConsole"), Value(static_cast<Object*>(console)), kGlobal);
    DefineAccessor(in, global, in.N().nan, in.NewNative(NumberConstant, 0), nullptr, kGlobal);
    DefineAccessor(in, global, in.N().infinity, in.NewNative(NumberConstant, 1), nullptr, kGlobal);
}

}  // namespace swfplayer::avm1
