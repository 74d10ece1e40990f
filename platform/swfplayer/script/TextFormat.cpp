// TextFormat: a character format as scripts hold it, every member null until set; fields
// read the members set and leave the others (TextFields.h). getTextExtent measures with the
// device font stand-ins.
#include <cmath>

#include "platform/Utf8.h"
#include "platform/swfplayer/display/Runtime.h"
#include "platform/swfplayer/movie/Movie.h"
#include "platform/swfplayer/script/Classes.h"
#include "platform/swfplayer/script/RuntimeHost.h"
#include "platform/swfplayer/script/TextFields.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

constexpr const char* kAligns[] = {"left", "right", "center", "justify"};
constexpr std::uint32_t kMaxTabStops = 1000;

std::wstring Wide(Interp& in, const Value& v) {
    return utf8::Decode(in.ToString(v)->ToUtf8());
}

Value Text(Interp& in, const std::wstring& s) {
    return in.Str().MakeUtf8(utf8::Encode(s));
}

// The members in the order a format lists them, each read from and written to a value.
struct Member {
    const char* name;
    void (*read)(Interp&, const Value&, TextFormat&);
    Value (*write)(Interp&, const TextFormat&);
};

template <std::optional<std::wstring> TextFormat::*M>
void ReadText(Interp& in, const Value& v, TextFormat& f) {
    f.*M = Wide(in, v);
}
template <std::optional<std::wstring> TextFormat::*M>
Value WriteText(Interp& in, const TextFormat& f) {
    return f.*M ? Text(in, *(f.*M)) : Value(static_cast<avm1::Object*>(nullptr));
}
template <std::optional<double> TextFormat::*M>
void ReadNumber(Interp& in, const Value& v, TextFormat& f) {
    const double n = in.ToNumber(v);
    if (!std::isnan(n)) f.*M = n;
}
template <std::optional<double> TextFormat::*M>
Value WriteNumber(Interp&, const TextFormat& f) {
    return f.*M ? Value(*(f.*M)) : Value(static_cast<avm1::Object*>(nullptr));
}
template <std::optional<bool> TextFormat::*M>
void ReadFlag(Interp& in, const Value& v, TextFormat& f) {
    f.*M = in.ToBoolean(v);
}
template <std::optional<bool> TextFormat::*M>
Value WriteFlag(Interp&, const TextFormat& f) {
    return f.*M ? Value(*(f.*M)) : Value(static_cast<avm1::Object*>(nullptr));
}

void ReadColor(Interp& in, const Value& v, TextFormat& f) {
    const double n = in.ToNumber(v);
    if (std::isfinite(n)) f.color = static_cast<std::uint32_t>(static_cast<std::int64_t>(n)) & 0xffffff;
}
Value WriteColor(Interp&, const TextFormat& f) {
    return f.color ? Value(static_cast<double>(*f.color)) : Value(static_cast<avm1::Object*>(nullptr));
}
void ReadAlign(Interp& in, const Value& v, TextFormat& f) {
    std::string a = in.ToString(v)->ToUtf8();
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < 4; ++i)
        if (a == kAligns[i]) f.align = i;
}
Value WriteAlign(Interp& in, const TextFormat& f) {
    return f.align ? Value(in.Intern(kAligns[*f.align & 3])) : Value(static_cast<avm1::Object*>(nullptr));
}
void ReadTabStops(Interp& in, const Value& v, TextFormat& f) {
    if (!v.IsObject() || !v.o->Is(avm1::ObjectKind::Array)) return;
    auto* array = static_cast<avm1::ArrayObject*>(v.o);
    std::vector<double> stops;
    for (std::uint32_t i = 0; i < array->Count() && i < kMaxTabStops; ++i) {
        const double n = in.ToNumber(array->Get(in, i));
        if (std::isfinite(n)) stops.push_back(n);
    }
    f.tabStops = std::move(stops);
}
Value WriteTabStops(Interp& in, const TextFormat& f) {
    if (!f.tabStops) return Value(static_cast<avm1::Object*>(nullptr));
    std::vector<Value> values(f.tabStops->begin(), f.tabStops->end());
    return in.NewArray(values);
}

const Member kMembers[] = {
    {"font", ReadText<&TextFormat::font>, WriteText<&TextFormat::font>},
    {"size", ReadNumber<&TextFormat::size>, WriteNumber<&TextFormat::size>},
    {"color", ReadColor, WriteColor},
    {"bold", ReadFlag<&TextFormat::bold>, WriteFlag<&TextFormat::bold>},
    {"italic", ReadFlag<&TextFormat::italic>, WriteFlag<&TextFormat::italic>},
    {"underline", ReadFlag<&TextFormat::underline>, WriteFlag<&TextFormat::underline>},
    {"url", ReadText<&TextFormat::url>, WriteText<&TextFormat::url>},
    {"target", ReadText<&TextFormat::target>, WriteText<&TextFormat::target>},
    {"align", ReadAlign, WriteAlign},
    {"leftMargin", ReadNumber<&TextFormat::leftMargin>, WriteNumber<&TextFormat::leftMargin>},
    {"rightMargin", ReadNumber<&TextFormat::rightMargin>, WriteNumber<&TextFormat::rightMargin>},
    {"indent", ReadNumber<&TextFormat::indent>, WriteNumber<&TextFormat::indent>},
    {"leading", ReadNumber<&TextFormat::leading>, WriteNumber<&TextFormat::leading>},
    {"blockIndent", ReadNumber<&TextFormat::blockIndent>, WriteNumber<&TextFormat::blockIndent>},
    {"bullet", ReadFlag<&TextFormat::bullet>, WriteFlag<&TextFormat::bullet>},
    {"tabStops", ReadTabStops, WriteTabStops},
    {"kerning", ReadFlag<&TextFormat::kerning>, WriteFlag<&TextFormat::kerning>},
    {"letterSpacing", ReadNumber<&TextFormat::letterSpacing>, WriteNumber<&TextFormat::letterSpacing>},
};
// The constructor's arguments name the first thirteen members in order.
constexpr std::size_t kConstructorArgs = 13;

void SetMembers(Interp& in, avm1::Object* o, const TextFormat& f) {
    for (const Member& m : kMembers) in.SetMember(o, in.Intern(m.name), m.write(in, f));
}

Value Construct(Interp& in, Value self, Args args) {
    if (!self.IsObject()) return {};
    TextFormat f;
    for (std::size_t i = 0; i < kConstructorArgs && i < args.size(); ++i)
        if (!args[i].IsNullish()) kMembers[i].read(in, args[i], f);
    SetMembers(in, self.o, f);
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
    const std::wstring text = Wide(in, Arg(args, 0)).substr(0, EditTextObject::kMaxChars);
    in.Work(text.size() / 4 + 1);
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
        field.bounds = QRectF(0, 0, wrap > 0 ? wrap * 20 + 2 * kTextGutter : 1e7, 1e7);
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
    avm1::Object* o = in.NewObject(proto.IsObject() ? proto.o : in.protos.object);
    SetMembers(in, o, format);
    return o;
}

TextFormat FormatOfObject(Interp& in, avm1::Object* object) {
    TextFormat f;
    if (!object) return f;
    for (const Member& m : kMembers) {
        const Value v = in.GetMember(object, in.Intern(m.name));
        if (!v.IsNullish()) m.read(in, v, f);
    }
    return f;
}

void InstallTextFormat(Interp& in) {
    avm1::Object* proto = Class(in, "TextFormat", Construct);
    Method(in, proto, "getTextExtent", GetTextExtent);
}

}  // namespace swfplayer::script
