// A text field's properties as scripts read and set them: getters and setters of
// TextField.prototype, and the field's _width and _height, which its object answers itself.
// Values that make no sense for a property (an unknown type or antiAliasType) leave it as
// it was.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <strings.h>

#include "platform/NumberCast.h"
#include "platform/Utf8.h"
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/clips/ClipObject.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/text/TextFields.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;

enum class P {
    Text,
    HtmlText,
    Html,
    Length,
    Border,
    BorderColor,
    Background,
    BackgroundColor,
    TextColor,
    WordWrap,
    Multiline,
    Selectable,
    Type,
    AutoSize,
    Variable,
    MaxChars,
    Password,
    EmbedFonts,
    CondenseWhite,
    Scroll,
    MaxScroll,
    BottomScroll,
    HScroll,
    MaxHScroll,
    TextWidth,
    TextHeight,
    AntiAliasType,
    GridFitType,
    Sharpness,
    Thickness,
    MouseWheelEnabled,
    Restrict,
    TabIndex,
    StyleSheet,
    Filters,
    Width,
    Height
};

struct Named {
    const char* name;
    P property;
};

// TextField.prototype's properties in the order Flash defines them (for..in lists them the
// other way round); the last five are seen from version 8.
constexpr Named kProperties[] = {
    {"gridFitType", P::GridFitType},
    {"antiAliasType", P::AntiAliasType},
    {"thickness", P::Thickness},
    {"sharpness", P::Sharpness},
    {"filters", P::Filters},
    {"scroll", P::Scroll},
    {"maxscroll", P::MaxScroll},
    {"borderColor", P::BorderColor},
    {"backgroundColor", P::BackgroundColor},
    {"textColor", P::TextColor},
    {"tabIndex", P::TabIndex},
    {"autoSize", P::AutoSize},
    {"text", P::Text},
    {"type", P::Type},
    {"htmlText", P::HtmlText},
    {"variable", P::Variable},
    {"hscroll", P::HScroll},
    {"maxhscroll", P::MaxHScroll},
    {"maxChars", P::MaxChars},
    {"embedFonts", P::EmbedFonts},
    {"html", P::Html},
    {"border", P::Border},
    {"background", P::Background},
    {"wordWrap", P::WordWrap},
    {"password", P::Password},
    {"multiline", P::Multiline},
    {"selectable", P::Selectable},
    {"length", P::Length},
    {"bottomScroll", P::BottomScroll},
    {"textWidth", P::TextWidth},
    {"textHeight", P::TextHeight},
    {"restrict", P::Restrict},
    {"condenseWhite", P::CondenseWhite},
    {"mouseWheelEnabled", P::MouseWheelEnabled},
    {"styleSheet", P::StyleSheet},
};
constexpr std::size_t kVersion8Properties = 5;

// A field's _width and _height are its size, not a scale.
std::optional<P> SizeNamed(avm1::String* name) {
    if (name->Empty() || name->At(0) != '_') return std::nullopt;
    const std::string n = name->ToAscii();
    if (strcasecmp(n.c_str(), "_width") == 0) return P::Width;
    if (strcasecmp(n.c_str(), "_height") == 0) return P::Height;
    return std::nullopt;
}

// What looking a listener up and asking it for its onScroller costs, in actions.
constexpr std::uint64_t kUnitsPerTarget = 8;

// The field's object and its listeners: those an onScroller is looked for on.
std::vector<Value> ScrollTargets(Interp& in, EditTextObject& field) {
    avm1::Object* o = HostOf(in).ObjectOf(field);
    std::vector<Value> targets{Value(o)};
    const Value listeners = in.GetMember(o, in.Intern("_listeners"));
    if (listeners.IsObject() && listeners.o->Is(avm1::ObjectKind::Array)) {
        auto* list = static_cast<avm1::ArrayObject*>(listeners.o);
        for (std::uint32_t i = 0; i < list->Count() && i < 10000; ++i) targets.push_back(list->Get(in, i));
    }
    // Each set of a property walks them: a field of many listeners costs as a loop over them.
    in.Work(targets.size() * kUnitsPerTarget);
    return targets;
}

// Whether any of them has an onScroller: only then are the scroll values, which need the
// text laid out, asked before and after a change.
bool ScrollListened(Interp& in, EditTextObject& field) {
    avm1::String* onScroller = in.Intern("onScroller");
    for (const Value& target : ScrollTargets(in, field))
        if (target.IsObject() && in.GetMember(target, onScroller).IsObject()) return true;
    return false;
}

// Tells the field's onScroller, and its listeners', of a change of its scroll values.
void ScrollChanged(Interp& in, EditTextObject& field, int scroll, double hscroll, int maxscroll) {
    if (field.scroll == scroll && field.hscroll == hscroll && field.MaxScroll() == maxscroll) return;
    const Value self(HostOf(in).ObjectOf(field));
    for (const Value& target : ScrollTargets(in, field)) {
        if (!target.IsObject()) continue;
        const Value handler = in.GetMember(target, in.Intern("onScroller"));
        if (handler.IsObject()) in.Call(handler, target, std::span<const Value>(&self, 1));
    }
}

// The walk over lines first to last (from 1) that finds a scroll value, as the script's work:
// in a long field sized to its text it passes every line.
void ChargeWalk(Interp& in, std::int64_t first, std::int64_t last) {
    in.Work(static_cast<std::uint64_t>(std::max<std::int64_t>(last - first, 0)) / 16 + 1);
}

// A colour as a number; what is no number is black.
std::optional<std::uint32_t> Color(Interp& in, const Value& v) {
    const double n = in.ToNumber(v);
    if (!std::isfinite(n)) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(n)) & 0xffffff;
}

constexpr const char* kAutoSizes[] = {"none", "left", "center", "right"};

Value Get(Interp& in, EditTextObject& field, P p) {
    Value out;
    if (field.variableStale) {
        field.variableStale = false;
        // The variable's getter or toString may take the field away.
        const ObjectHandle alive = field.runtime.HandleOf(field);
        BindVariable(in, field);
        if (!*alive) return out;
    }
    switch (p) {
        case P::Text:
            in.Work(ConvertUnits(field.Text().size()));
            out = TextValue(in, field.Text());
            break;
        case P::HtmlText:
            in.Work(field.html ? HtmlWriteUnits(field) : ConvertUnits(field.Text().size()));
            out = TextValue(in, field.HtmlText(avm1::kMaxStringLength + 1));
            break;
        case P::Html:
            out = field.html;
            break;
        case P::Length:
            out = static_cast<double>(field.Text().size());
            break;
        case P::Border:
            out = field.border;
            break;
        case P::BorderColor:
            out = static_cast<double>(field.borderColor);
            break;
        case P::Background:
            out = field.background;
            break;
        case P::BackgroundColor:
            out = static_cast<double>(field.backgroundColor);
            break;
        case P::TextColor: {
            // An empty field's is the colour new text takes.
            const TextFormat& first = field.content.Length() ? field.content.At(0) : field.newFormat;
            out = static_cast<double>(first.color.value_or(0));
            break;
        }
        case P::WordWrap:
            out = field.wordWrap;
            break;
        case P::Multiline:
            out = field.multiline;
            break;
        case P::Selectable:
            out = field.selectable;
            break;
        case P::Type:
            out = Value(in.Intern(field.editable ? "input" : "dynamic"));
            break;
        case P::AutoSize:
            out = Value(in.Intern(kAutoSizes[static_cast<int>(field.autoSize)]));
            break;
        case P::Variable:
            in.Work(field.variable.size() / 16 + 1);
            out = field.variable.empty() ? Value::Null() : Value(in.Str().MakeUtf8(field.variable));
            break;
        case P::MaxChars:
            out = field.maxChars != 0 ? Value(field.maxChars) : Value::Null();
            break;
        case P::Password:
            out = field.password;
            break;
        case P::EmbedFonts:
            out = field.embedFonts;
            break;
        case P::CondenseWhite:
            out = field.condenseWhite;
            break;
        case P::Scroll:
            out = field.scroll;
            break;
        case P::MaxScroll: {
            const int most = field.MaxScroll();
            ChargeWalk(in, most, static_cast<std::int64_t>(field.Layout().lines.size()));
            out = most;
            break;
        }
        case P::BottomScroll: {
            const int bottom = field.BottomScroll();
            ChargeWalk(in, field.scroll, bottom);
            out = bottom;
            break;
        }
        case P::HScroll:
            out = field.hscroll;
            break;
        case P::MaxHScroll:
            out = field.MaxHScroll();
            break;
        case P::TextWidth:
            out = std::round(field.Layout().textWidth / 20);
            break;
        case P::TextHeight:
            out = std::round(field.Layout().textHeight / 20);
            break;
        case P::AntiAliasType:
            out = Value(in.Str().MakeUtf8(field.antiAliasType));
            break;
        case P::GridFitType:
            out = Value(in.Str().MakeUtf8(field.gridFitType));
            break;
        case P::Sharpness:
            out = field.sharpness;
            break;
        case P::Thickness:
            out = field.thickness;
            break;
        case P::MouseWheelEnabled:
            out = field.mouseWheelEnabled;
            break;
        case P::Restrict:
            out = field.restrictRule ? TextValue(in, *field.restrictRule) : Value::Null();
            break;
        case P::TabIndex:
            if (field.tabIndex) out = static_cast<double>(*field.tabIndex);
            break;
        case P::StyleSheet:
            if (const ClipObject* o = HostOf(in).ObjectOf(field)) out = o->styleSheet;
            break;
        case P::Width:
        case P::Height: {
            const QRectF box = field.matrix.mapRect(field.bounds);
            out = (p == P::Width ? box.width() : box.height()) / 20;
            break;
        }
        case P::Filters:
            break;  // the display objects' own (ClipFilters.cpp)
    }
    return out;
}

void Set(Interp& in, EditTextObject& field, P p, const Value& v) {
    // A change lays nothing out unless someone hears of the scroll values (or the field
    // sizes itself): a script that fills a field line by line lays it out once, when drawn.
    const bool listened = ScrollListened(in, field);
    const int scroll = field.scroll, maxscroll = listened ? field.MaxScroll() : 0;
    const double hscroll = field.hscroll;
    // A setting that did not change leaves the layout as it is.
    auto flag = [&](bool& member) {
        // An object is asked for its value, and is true whatever it answers.
        if (v.IsObject()) in.ToNumber(v);
        const bool b = in.ToBoolean(v);
        if (member == b) return;
        member = b;
        field.Changed();
    };
    auto color = [&](std::uint32_t& member) {
        const auto c = Color(in, v);
        if (!c || member == *c) return;
        member = *c;
        field.Changed();
    };
    // The settings taken as names, and the style sheet, ask an object for its value first,
    // as Flash does (the value itself goes unused).
    if (v.IsObject() &&
        (p == P::Type || p == P::AutoSize || p == P::Variable || p == P::Restrict || p == P::StyleSheet))
        in.ToNumber(v);
    switch (p) {
        case P::Text: {
            // One conversion: a value's own toString runs once.
            avm1::String* s = in.ToString(v);
            // Converted, its line ends turned, cut and copied in; the old runs let go.
            in.Work(2 * ConvertUnits(s->Length()) + RunUnits(field));
            field.SetText(utf8::Decode(s->ToUtf8()));
            StoreVariable(in, field);
            MakeFieldPictures(in, field.runtime);
            break;
        }
        case P::HtmlText: {
            avm1::String* s = in.ToString(v);
            in.Work((field.html ? HtmlReadUnits(s->Length()) : ConvertUnits(s->Length())) + RunUnits(field));
            if (field.html) {
                // The field's style sheet (a plain member of its object) styles the HTML.
                field.SetStyles(StyleSheetFormats(in, Get(in, field, P::StyleSheet)));
                field.SetHtmlText(utf8::Decode(s->ToUtf8()));
            } else {
                field.SetText(utf8::Decode(s->ToUtf8()));
            }
            StoreVariable(in, field);
            MakeFieldPictures(in, field.runtime);
            break;
        }
        case P::Html:
            flag(field.html);
            break;
        case P::Border:
            flag(field.border);
            break;
        case P::Background:
            flag(field.background);
            break;
        case P::BorderColor:
            color(field.borderColor);
            break;
        case P::BackgroundColor:
            color(field.backgroundColor);
            break;
        case P::TextColor: {
            const auto c = Color(in, v);
            if (!c) break;
            in.Work(RunUnits(field));
            if (field.content.Common(0, field.content.Length()).color == *c && field.newFormat.color == *c)
                break;
            TextFormat f;
            f.color = *c;
            in.Work(ChangeUnits(field));
            field.content.Apply(0, field.content.Length(), f);
            field.newFormat.color = *c;
            field.Changed();
            break;
        }
        case P::WordWrap:
            flag(field.wordWrap);
            break;
        case P::Multiline:
            flag(field.multiline);
            break;
        case P::Selectable:
            flag(field.selectable);
            break;
        case P::Password:
            flag(field.password);
            break;
        case P::EmbedFonts:
            flag(field.embedFonts);
            break;
        case P::CondenseWhite:
            flag(field.condenseWhite);
            break;
        case P::MouseWheelEnabled:
            flag(field.mouseWheelEnabled);
            break;
        case P::Type: {
            const std::string t = in.ToString(v)->ToUtf8();
            if (strcasecmp(t.c_str(), "input") == 0) field.editable = true;
            if (strcasecmp(t.c_str(), "dynamic") == 0) field.editable = false;
            break;
        }
        case P::AutoSize: {
            // true is "left", false "none"; other values are names.
            int mode = -1;
            if (v.IsBoolean()) {
                mode = v.b ? 1 : 0;
            } else {
                const std::string a = in.ToString(v)->ToUtf8();
                for (int i = 0; i < 4; ++i)
                    if (strcasecmp(a.c_str(), kAutoSizes[i]) == 0) mode = i;
                if (mode < 0) mode = 0;
            }
            if (field.autoSize == static_cast<EditTextObject::AutoSize>(mode)) break;
            field.autoSize = static_cast<EditTextObject::AutoSize>(mode);
            field.Changed();
            break;
        }
        case P::Variable:
            field.SetVariable(v.IsNullish() ? std::string() : in.ToString(v)->ToUtf8());
            BindVariable(in, field);
            break;
        case P::MaxChars:
            // An object is asked for its number twice, as Flash does.
            if (v.IsObject()) in.ToNumber(v);
            field.maxChars = v.IsNullish() ? 0 : in.ToInt32(v);
            break;
        case P::Restrict: {
            // null or undefined is none; an empty rule takes no character, but where there
            // was none it reads as none still.
            if (v.IsNullish())
                field.restrictRule.reset();
            else if (std::wstring rule = WideText(in, v); !rule.empty() || field.restrictRule)
                field.restrictRule = std::move(rule);
            field.SettingsChanged();
            break;
        }
        case P::TabIndex:
            field.tabIndex = v.IsNullish() ? std::nullopt : std::optional(in.ToUint32(v));
            break;
        case P::StyleSheet:
            // Any object but a movie clip.
            if (ClipObject* o = HostOf(in).ObjectOf(field))
                o->styleSheet = v.IsObject() && !v.o->Is(avm1::ObjectKind::Clip) ? v : Value();
            break;
        case P::Scroll: {
            const double n = in.ToNumber(v);
            if (std::isnan(n)) break;
            field.scroll =
                static_cast<int>(std::clamp(std::trunc(n), 1.0, static_cast<double>(field.MaxScroll())));
            ++field.revision;
            break;
        }
        case P::HScroll: {
            const double n = in.ToNumber(v);
            if (std::isnan(n)) break;
            field.hscroll = std::clamp(std::trunc(n), 0.0, field.MaxHScroll());
            ++field.revision;
            break;
        }
        case P::AntiAliasType: {
            const std::string t = in.ToString(v)->ToUtf8();
            if (t == "normal" || t == "advanced") field.antiAliasType = t;
            break;
        }
        case P::GridFitType: {
            const std::string t = in.ToString(v)->ToUtf8();
            if (t == "none" || t == "pixel" || t == "subpixel") field.gridFitType = t;
            break;
        }
        case P::Sharpness:
        case P::Thickness: {
            const double n = in.ToNumber(v);
            if (std::isnan(n)) break;
            (p == P::Sharpness ? field.sharpness : field.thickness) = n;
            break;
        }
        case P::Width:
        case P::Height: {
            // Twips as a 32-bit count (infinity is none); what is no number, or less than
            // none, leaves the size as it is.
            const double n = in.ToNumber(v);
            if (std::isnan(n) || n < 0 || v.IsNullish()) break;
            const std::int32_t wrapped = WrappedInt32(n * 20);
            if (wrapped < 0) break;
            const double twips = wrapped;
            QRectF b = field.bounds;
            if (p == P::Width)
                b.setWidth(twips);
            else
                b.setHeight(twips);
            if (b == field.bounds) break;
            field.bounds = b;
            field.Changed();
            break;
        }
        case P::Length:
        case P::MaxScroll:
        case P::BottomScroll:
        case P::MaxHScroll:
        case P::TextWidth:
        case P::TextHeight:
        case P::Filters:
            break;  // read only, or the display objects' own
    }
    if (listened) ScrollChanged(in, field, scroll, hscroll, maxscroll);
}

EditTextObject* SelfField(Interp& in, const Value& self) {
    DisplayObject* d = self.IsObject() ? HostOf(in).DisplayOf(self.o) : nullptr;
    return d && d->type == ObjectType::EditText ? static_cast<EditTextObject*>(d) : nullptr;
}

// The accessors of TextField.prototype, the property in their data: what is no field
// reads undefined and takes nothing.
Value GetProperty(Interp& in, Value self, std::span<const Value>) {
    EditTextObject* field = SelfField(in, self);
    return field ? Get(in, *field, kProperties[in.NativeData()].property) : Value();
}

Value SetProperty(Interp& in, Value self, std::span<const Value> args) {
    if (EditTextObject* field = SelfField(in, self))
        Set(in, *field, kProperties[in.NativeData()].property, Arg(args, 0));
    return {};
}

}  // namespace

void SettleFieldLayout(Interp& in, EditTextObject& field) {
    // Only a scrolled field's scroll may lie past its lines: a loop reading _x of a long
    // field walks none of them.
    if (field.autoSize == EditTextObject::AutoSize::None || field.scroll <= 1) return;
    const int most = field.MaxScroll();
    ChargeWalk(in, most, static_cast<std::int64_t>(field.Layout().lines.size()));
    if (field.scroll > most) {
        field.scroll = most;
        ++field.revision;
    }
}

bool GetFieldSize(Interp& in, EditTextObject& field, avm1::String* name, Value& out) {
    const std::optional<P> p = SizeNamed(name);
    if (p) SettleFieldLayout(in, field);
    if (p) out = Get(in, field, *p);
    return p.has_value();
}

bool SetFieldSize(Interp& in, EditTextObject& field, avm1::String* name, const Value& v) {
    const std::optional<P> p = SizeNamed(name);
    if (p) Set(in, field, *p, v);
    return p.has_value();
}

void InstallTextFieldProperties(Interp& in, avm1::Object* proto) {
    for (std::size_t i = 0; i < std::size(kProperties); ++i) {
        const std::uint16_t flags = i < kVersion8Properties ? avm1::property::kVersion8 : 0;
        avm1::String* name = in.Intern(kProperties[i].name);
        if (kProperties[i].property == P::Filters) {
            avm1::DefineAccessor(in, proto, name, in.NewNative(GetDisplayFilters),
                                 in.NewNative(SetDisplayFilters), flags);
            continue;
        }
        const auto data = static_cast<std::int32_t>(i);
        avm1::DefineAccessor(in, proto, name, in.NewNative(GetProperty, data),
                             in.NewNative(SetProperty, data), flags);
    }
}

}  // namespace swfplayer::script
