// TextFormat: a character format as scripts hold it, every member null until set; fields
// read the members set and leave the others (TextFields.h). getTextExtent measures with the
// device font stand-ins.
#include <algorithm>
#include <cmath>
#include <strings.h>

#include "platform/Utf8.h"
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/display/Runtime.h"
#include "platform/swfplayer/movie/Movie.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/text/TextFields.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

constexpr const char* kAligns[] = {"left", "right", "center", "justify"};
constexpr std::uint32_t kMaxTabStops = 1000;

// A TextFormat's members, kept by the object and read and set through getters and setters
// of TextFormat.prototype. Only objects TextFormat made hold them: the accessors read
// undefined off others and set nothing on them. display is the object's own (fields have no
// use for it).
struct FormatMembers {
    TextFormat format;
    int display = 0;  // kDisplays
};

class TextFormatObject final : public avm1::Object, public FormatMembers {
  public:
    using Object::Object;
    std::size_t Bytes() const override {
        std::size_t text = 0;
        for (const auto* s : {&format.font, &format.url, &format.target})
            if (*s) text += (*s)->capacity() * sizeof(wchar_t);
        return Object::Bytes() + sizeof(*this) - sizeof(Object) + text +
               (format.tabStops ? format.tabStops->capacity() * sizeof(double) : 0);
    }
};

constexpr const char* kDisplays[] = {"block", "inline", "none"};

TextFormatObject* AsFormat(const Value& v) {
    return v.IsObject() && v.o->Is(avm1::ObjectKind::Host) ? dynamic_cast<TextFormatObject*>(v.o) : nullptr;
}

avm1::Object* Allocate(Interp& in, avm1::Object* proto) {
    return in.GetHeap().Make<TextFormatObject>(proto, avm1::ObjectKind::Host);
}

// Version 8 movies set whole members rounded, halves to even; what is no number or past
// 32 bits is the least 32-bit integer.
double RoundedWhole(double n) {
    constexpr double kLimit = 2147483648.0;
    if (std::isnan(n) || std::fabs(n) >= kLimit) return -kLimit;
    return std::clamp(std::nearbyint(n), -kLimit, kLimit - 1);
}

// The constructor's arguments take numbers as 32-bit integers instead.
enum class From { Setter, Constructor };

// A value as the members read it. Flash converts what a script sets three times before a
// member picks what it takes (an object's valueOf runs twice, then its toString): older
// movies' whole members and colours take the first number, version 8's the second.
struct Input {
    Value v;
    double first = 0, second = 0;
    avm1::String* text = nullptr;  // an object's text; a primitive's is made from v when taken
};

Input Convert(Interp& in, const Value& v) {
    Input c{v};
    if (v.IsNullish()) return c;
    c.first = in.ToNumber(v);
    if (!v.IsObject()) {
        // A primitive converts the same each time, and without side effects: the text is
        // made by the members that take it.
        c.second = c.first;
        return c;
    }
    c.second = in.ToNumber(v);
    c.text = in.ToString(v);
    return c;
}

// How each member is read from and written to a value, in the order Flash defines them
// (for..in lists them the other way round). Null and undefined unset a member; align keeps
// its value for values that name no alignment.
struct Member {
    const char* name;
    void (*read)(Interp&, const Input&, From, FormatMembers&);
    Value (*write)(Interp&, const FormatMembers&);
    int version = 5;  // the first version whose TextFormats have it
};

template <std::optional<std::wstring> TextFormat::*M>
void ReadText(Interp& in, const Input& c, From, FormatMembers& o) {
    o.format.*M = c.v.IsNullish() ? std::nullopt : std::optional(WideText(in, c.text ? Value(c.text) : c.v));
    // The object's bytes grow with the text (Bytes counts it at the next collection).
    if (o.format.*M) in.Charge((o.format.*M)->capacity() * sizeof(wchar_t));
}
template <std::optional<std::wstring> TextFormat::*M>
Value WriteText(Interp& in, const FormatMembers& o) {
    return o.format.*M ? TextValue(in, *(o.format.*M)) : Value::Null();
}
// Which of the whole members: size keeps its sign; the others are at least 0 before
// version 8, and the margins in version 8 too.
enum class Whole { Size, Indent, Margin };

template <std::optional<double> TextFormat::*M, Whole W>
void ReadWhole(Interp& in, const Input& c, From from, FormatMembers& o) {
    if (c.v.IsNullish()) {
        o.format.*M = std::nullopt;
    } else if (from == From::Constructor) {
        o.format.*M = in.ToInt32(Value(c.first));
    } else if (in.Version() < 8) {
        // Older movies' setters take 32-bit integers, as the constructor does.
        const double n = in.ToInt32(Value(c.first));
        o.format.*M = W == Whole::Size ? n : std::max(0.0, n);
    } else {
        const double n = c.second;
        o.format.*M = RoundedWhole(W == Whole::Margin ? (std::isnan(n) ? 0 : std::max(0.0, n)) : n);
    }
}
template <std::optional<double> TextFormat::*M>
Value WriteNumber(Interp&, const FormatMembers& o) {
    return o.format.*M ? Value(*(o.format.*M)) : Value::Null();
}
template <std::optional<bool> TextFormat::*M>
void ReadFlag(Interp& in, const Input& c, From, FormatMembers& o) {
    o.format.*M = c.v.IsNullish() ? std::nullopt : std::optional(in.ToBoolean(c.v));
}
template <std::optional<bool> TextFormat::*M>
Value WriteFlag(Interp&, const FormatMembers& o) {
    return o.format.*M ? Value(*(o.format.*M)) : Value::Null();
}

void ReadColor(Interp& in, const Input& c, From, FormatMembers& o) {
    o.format.color = c.v.IsNullish() ? std::nullopt : std::optional(in.ToUint32(Value(c.first)));
}
Value WriteColor(Interp&, const FormatMembers& o) {
    return o.format.color ? Value(static_cast<double>(*o.format.color)) : Value::Null();
}
void ReadAlign(Interp& in, const Input& c, From from, FormatMembers& o) {
    if (c.v.IsNullish()) {
        if (from == From::Constructor) o.format.align = std::nullopt;
        return;
    }
    const std::string a = (c.text ? c.text : in.ToString(c.v))->ToUtf8();
    for (int i = 0; i < 4; ++i)
        if (strcasecmp(a.c_str(), kAligns[i]) == 0) o.format.align = i;
}
Value WriteAlign(Interp& in, const FormatMembers& o) {
    return o.format.align ? Value(in.Intern(kAligns[*o.format.align & 3])) : Value::Null();
}
// What has a length (an array, a string) holds as many tab stops, its elements read as
// whole numbers; other values give none: the stops set are emptied, unset ones stay unset.
void ReadTabStops(Interp& in, const Input& c, From, FormatMembers& o) {
    if (c.v.IsNullish()) {
        o.format.tabStops = std::nullopt;
        return;
    }
    const bool holds = c.v.IsObject() || c.v.IsString();
    const std::int32_t length = holds ? in.ToInt32(in.GetMember(c.v, in.N().length)) : 0;
    const auto count = static_cast<std::uint32_t>(std::clamp<std::int32_t>(length, 0, kMaxTabStops));
    if (count == 0) {
        if (o.format.tabStops) o.format.tabStops->clear();
        return;
    }
    std::vector<double> stops;
    in.Work(count / 16 + 1);
    for (std::uint32_t i = 0; i < count; ++i) {
        const Value stop = in.GetMember(c.v, in.Intern(std::to_string(i)));
        stops.push_back(in.Version() < 8 ? in.ToInt32(stop) : RoundedWhole(in.ToNumber(stop)));
    }
    o.format.tabStops = std::move(stops);
}
Value WriteTabStops(Interp& in, const FormatMembers& o) {
    if (!o.format.tabStops) return Value::Null();
    std::vector<Value> values(o.format.tabStops->begin(), o.format.tabStops->end());
    return in.NewArray(values);
}
void ReadLetterSpacing(Interp&, const Input& c, From, FormatMembers& o) {
    o.format.letterSpacing = c.v.IsNullish() ? std::nullopt : std::optional(c.second);
}
// What names no other display is a block; the value is read as text once more.
void ReadDisplay(Interp& in, const Input& c, From, FormatMembers& o) {
    const std::string d = c.v.IsNullish() ? std::string() : in.ToString(c.v)->ToUtf8();
    o.display = 0;
    for (int i = 1; i < 3; ++i)
        if (d == kDisplays[i]) o.display = i;
}
Value WriteDisplay(Interp& in, const FormatMembers& o) {
    return in.Intern(kDisplays[o.display]);
}

const Member kMembers[] = {
    {"font", ReadText<&TextFormat::font>, WriteText<&TextFormat::font>},
    {"size", ReadWhole<&TextFormat::size, Whole::Size>, WriteNumber<&TextFormat::size>},
    {"color", ReadColor, WriteColor},
    {"url", ReadText<&TextFormat::url>, WriteText<&TextFormat::url>},
    {"target", ReadText<&TextFormat::target>, WriteText<&TextFormat::target>},
    {"bold", ReadFlag<&TextFormat::bold>, WriteFlag<&TextFormat::bold>},
    {"italic", ReadFlag<&TextFormat::italic>, WriteFlag<&TextFormat::italic>},
    {"underline", ReadFlag<&TextFormat::underline>, WriteFlag<&TextFormat::underline>},
    {"align", ReadAlign, WriteAlign},
    {"leftMargin", ReadWhole<&TextFormat::leftMargin, Whole::Margin>, WriteNumber<&TextFormat::leftMargin>},
    {"rightMargin", ReadWhole<&TextFormat::rightMargin, Whole::Margin>,
     WriteNumber<&TextFormat::rightMargin>},
    {"indent", ReadWhole<&TextFormat::indent, Whole::Indent>, WriteNumber<&TextFormat::indent>},
    {"leading", ReadWhole<&TextFormat::leading, Whole::Indent>, WriteNumber<&TextFormat::leading>},
    {"blockIndent", ReadWhole<&TextFormat::blockIndent, Whole::Indent>,
     WriteNumber<&TextFormat::blockIndent>},
    {"tabStops", ReadTabStops, WriteTabStops},
    {"bullet", ReadFlag<&TextFormat::bullet>, WriteFlag<&TextFormat::bullet>},
    {"display", ReadDisplay, WriteDisplay},
    {"kerning", ReadFlag<&TextFormat::kerning>, WriteFlag<&TextFormat::kerning>, 8},
    {"letterSpacing", ReadLetterSpacing, WriteNumber<&TextFormat::letterSpacing>, 8},
};

// The constructor's arguments, by the index of the member each sets.
constexpr std::size_t kConstructorMembers[] = {0, 1, 2, 5, 6, 7, 3, 4, 8, 9, 10, 11, 12};

Value GetMember(Interp& in, Value self, Args) {
    const TextFormatObject* o = AsFormat(self);
    return o ? kMembers[in.NativeData()].write(in, *o) : Value();
}

Value SetMember(Interp& in, Value self, Args args) {
    if (TextFormatObject* o = AsFormat(self))
        kMembers[in.NativeData()].read(in, Convert(in, Arg(args, 0)), From::Setter, *o);
    return {};
}

Value GetTextExtent(Interp& in, Value self, Args args);

// The members' accessors come on the prototype with the first TextFormat made; each object
// has its own getTextExtent.
void Prepare(Interp& in, avm1::Object* o) {
    RuntimeHost& host = HostOf(in);
    if (avm1::Object* proto = host.textFormatProtoToFill) {
        host.textFormatProtoToFill = nullptr;
        for (std::size_t i = 0; i < std::size(kMembers); ++i)
            if (in.Version() >= kMembers[i].version)
                avm1::DefineAccessor(in, proto, in.Intern(kMembers[i].name),
                                     in.NewNative(GetMember, static_cast<std::int32_t>(i)),
                                     in.NewNative(SetMember, static_cast<std::int32_t>(i)), 0);
    }
    // A bare native: no prototype chain, no constructor.
    auto* extent = in.GetHeap().Make<avm1::FunctionObject>(nullptr);
    extent->native = GetTextExtent;
    in.DefineOwn(o, in.Intern("getTextExtent"), Value(static_cast<avm1::Object*>(extent)), 0);
}

Value Construct(Interp& in, Value self, Args args) {
    TextFormatObject* o = AsFormat(self);
    if (!o) return {};
    Prepare(in, o);
    for (std::size_t i = 0; i < std::size(kConstructorMembers) && i < args.size(); ++i)
        if (!args[i].IsNullish())
            kMembers[kConstructorMembers[i]].read(in, Convert(in, args[i]), From::Constructor, *o);
    return {};
}

// Measures text as a field in the format lays it out (the format's embedded font when the
// movie has one of its name, else the device font's stand-in): the text's size, its first
// line's ascent and descent, and the size a field needs to show it (2 pixels of gutter each
// side). Given a width, the text wraps at it and that is the field's width.
Value GetTextExtent(Interp& in, Value self, Args args) {
    if (!self.IsObject()) return {};
    TextFormat f = TextFormat::Defaults();
    f.MergeFrom(FormatOfObject(in, self.o));
    const std::wstring text = WideText(in, Arg(args, 0)).substr(0, EditTextObject::kMaxChars);
    // A field made for the measure, its faces found, laid out and let go: a few hundred
    // actions' time besides its layout's charge, whatever the text.
    constexpr std::uint64_t kMeasureUnits = 160;
    in.Work(text.size() / 4 + kMeasureUnits);
    double wrap = 0;
    if (args.size() > 1 && !args[1].IsNullish()) {
        const double w = in.ToNumber(args[1]);
        if (std::isfinite(w) && w > 0) wrap = std::min(w, 100000.0);
    }
    Runtime* runtime = HostOf(in).LevelRuntime(0);
    double width = 0, height = 0, ascent = 0, descent = 0;
    if (runtime) {
        static const EditTextCharacter plain;
        EditTextObject field(&plain, nullptr, *runtime);
        field.newFormat = f;
        field.multiline = true;
        field.wordWrap = wrap > 0;
        field.embedFonts = runtime->GetMovie().FontNamed(utf8::Encode(*f.font), f.bold.value_or(false),
                                                         f.italic.value_or(false)) != nullptr;
        // No height: measured, no glyph drawn.
        field.bounds = QRectF(0, 0, wrap > 0 ? wrap * 20 + 2 * kTextGutter : 1e7, 0);
        // The glyphs it makes are paid before they are made, so that a call the budget
        // cannot pay is never begun.
        if (!field.embedFonts) {
            in.Work(NewDeviceGlyphs(f, text, false) * kGlyphUnits + 1);
            NewDeviceGlyphs(f, text, true);
        }
        field.SetText(text);
        const EditTextLayout& l = field.Layout();
        width = l.textWidth / 20;
        height = l.textHeight / 20;
        if (!l.lines.empty()) {
            ascent = l.lines.front().ascent / 20;
            descent = l.lines.front().descent / 20;
        }
    }
    avm1::Object* o = in.NewObject(in.protos.object);
    in.SetMember(o, in.Intern("ascent"), std::round(ascent));
    in.SetMember(o, in.Intern("descent"), std::round(descent));
    in.SetMember(o, in.Intern("width"), std::round(width));
    in.SetMember(o, in.Intern("height"), std::round(height));
    in.SetMember(o, in.Intern("textFieldHeight"), std::round(height) + 4);
    in.SetMember(o, in.Intern("textFieldWidth"), wrap > 0 ? std::trunc(wrap) : std::round(width) + 4);
    return o;
}

}  // namespace

avm1::Object* NewTextFormatObject(Interp& in, const TextFormat& format) {
    const Value ctor = in.GetMember(in.Global(), in.Intern("TextFormat"));
    const Value proto = ctor.IsObject() ? in.GetMember(ctor, in.N().prototype) : Value();
    auto* o = static_cast<TextFormatObject*>(Allocate(in, proto.IsObject() ? proto.o : in.protos.object));
    Prepare(in, o);
    o->format = format;
    return o;
}

TextFormat FormatOfObject(Interp& in, avm1::Object* object) {
    TextFormat f;
    if (!object) return f;
    if (const TextFormatObject* o = AsFormat(Value(object))) {
        f = o->format;
    } else {
        // Other objects lend the members they hold, read as a setter takes them.
        FormatMembers read;
        for (const Member& m : kMembers) {
            const Value v = in.GetMember(object, in.Intern(m.name));
            if (!v.IsNullish()) m.read(in, Convert(in, v), From::Setter, read);
        }
        f = std::move(read.format);
    }
    if (f.color) *f.color &= 0xffffff;  // fields draw 24-bit colours
    return f;
}

void InstallTextFormat(Interp& in) {
    avm1::Object* proto = Class(in, "TextFormat", Construct);
    static_cast<avm1::FunctionObject*>(in.GetMember(Value(proto), in.N().constructor).o)->allocate = Allocate;
    HostOf(in).textFormatProtoToFill = proto;
    HostOf(in).kept.push_back(proto);
}

}  // namespace swfplayer::script
