// A text field's properties as scripts read and set them. Values that make no sense for a
// property (a colour that is no number, an unknown autoSize) leave it as it was.
#include <cmath>
#include <cstring>
#include <strings.h>

#include "platform/Utf8.h"
#include "platform/swfplayer/script/ClipObject.h"
#include "platform/swfplayer/script/RuntimeHost.h"
#include "platform/swfplayer/script/TextFields.h"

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
    Width,
    Height
};

struct Named {
    const char* name;
    P property;
};

constexpr Named kProperties[] = {
    {"text", P::Text},
    {"htmlText", P::HtmlText},
    {"html", P::Html},
    {"length", P::Length},
    {"border", P::Border},
    {"borderColor", P::BorderColor},
    {"background", P::Background},
    {"backgroundColor", P::BackgroundColor},
    {"textColor", P::TextColor},
    {"wordWrap", P::WordWrap},
    {"multiline", P::Multiline},
    {"selectable", P::Selectable},
    {"type", P::Type},
    {"autoSize", P::AutoSize},
    {"variable", P::Variable},
    {"maxChars", P::MaxChars},
    {"password", P::Password},
    {"embedFonts", P::EmbedFonts},
    {"condenseWhite", P::CondenseWhite},
    {"scroll", P::Scroll},
    {"maxscroll", P::MaxScroll},
    {"bottomScroll", P::BottomScroll},
    {"hscroll", P::HScroll},
    {"maxhscroll", P::MaxHScroll},
    {"textWidth", P::TextWidth},
    {"textHeight", P::TextHeight},
    {"antiAliasType", P::AntiAliasType},
    {"gridFitType", P::GridFitType},
    {"sharpness", P::Sharpness},
    {"thickness", P::Thickness},
    {"mouseWheelEnabled", P::MouseWheelEnabled},
};

std::optional<P> Find(Interp& in, avm1::String* name) {
    if (name->Empty()) return std::nullopt;
    const std::string n = name->ToAscii();
    // A field's _width and _height are its size, not a scale.
    if (strcasecmp(n.c_str(), "_width") == 0) return P::Width;
    if (strcasecmp(n.c_str(), "_height") == 0) return P::Height;
    for (const Named& p : kProperties)
        if (in.CaseSensitive() ? n == p.name : strcasecmp(n.c_str(), p.name) == 0) return p.property;
    return std::nullopt;
}

Value Text(Interp& in, const std::wstring& s) {
    return in.Str().MakeUtf8(utf8::Encode(s));
}

std::wstring Wide(Interp& in, const Value& v) {
    return utf8::Decode(in.ToString(v)->ToUtf8());
}

}  // namespace

void StoreVariable(Interp& in, EditTextObject& field) {
    if (field.variable.empty() || !field.parent) return;
    RuntimeHost& host = HostOf(in);
    std::string path = field.variable, name = path;
    DisplayObject* timeline = field.parent;
    const std::size_t split = path.find_last_of(":.");
    if (split != std::string::npos) {
        name = path.substr(split + 1);
        timeline = host.ResolveFrom(field.parent, path.substr(0, split));
    }
    if (!timeline || name.empty()) return;
    const std::wstring value = field.html ? field.HtmlText() : field.Text();
    field.VariableShown(value);
    in.SetMember(host.ObjectOf(*timeline), in.Str().Intern(in.Str().MakeUtf8(name)), Text(in, value));
}

void BindVariable(Interp& in, EditTextObject& field) {
    if (field.variable.empty() || !field.parent) return;
    avm1::Object* timeline = HostOf(in).ObjectOf(*field.parent);
    avm1::String* path = in.Str().MakeUtf8(field.variable);
    if (in.HasVariable(timeline, path)) field.ShowVariable(Wide(in, in.GetVariable(timeline, path)));
}

namespace {

// Tells the field's onScroller, and its listeners', of a change of its scroll values.
void ScrollChanged(Interp& in, EditTextObject& field, int scroll, double hscroll, int maxscroll) {
    if (field.scroll == scroll && field.hscroll == hscroll && field.MaxScroll() == maxscroll) return;
    avm1::Object* o = HostOf(in).ObjectOf(field);
    std::vector<Value> targets{Value(o)};
    const Value listeners = in.GetMember(o, in.Intern("_listeners"));
    if (listeners.IsObject() && listeners.o->Is(avm1::ObjectKind::Array)) {
        auto* list = static_cast<avm1::ArrayObject*>(listeners.o);
        for (std::uint32_t i = 0; i < list->Count() && i < 10000; ++i) targets.push_back(list->Get(in, i));
    }
    const Value self(o);
    for (const Value& target : targets) {
        if (!target.IsObject()) continue;
        const Value handler = in.GetMember(target, in.Intern("onScroller"));
        if (handler.IsObject()) in.Call(handler, target, std::span<const Value>(&self, 1));
    }
}

// A colour as a number; what is no number is black.
std::optional<std::uint32_t> Color(Interp& in, const Value& v) {
    const double n = in.ToNumber(v);
    if (!std::isfinite(n)) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(n)) & 0xffffff;
}

constexpr const char* kAutoSizes[] = {"none", "left", "center", "right"};

}  // namespace

bool GetTextFieldProperty(Interp& in, EditTextObject& field, avm1::String* name, Value& out) {
    const std::optional<P> p = Find(in, name);
    if (!p) return false;
    switch (*p) {
        case P::Text:
            in.Work(field.Text().size() / 16 + 1);
            out = Text(in, field.Text());
            break;
        case P::HtmlText:
            in.Work(field.Text().size() / 16 + 1);
            out = Text(in, field.HtmlText());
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
        case P::TextColor:
            out = static_cast<double>(field.content.At(0).color.value_or(0));
            break;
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
            out = field.variable.empty() ? Value(static_cast<avm1::Object*>(nullptr))
                                         : Value(in.Str().MakeUtf8(field.variable));
            break;
        case P::MaxChars:
            out = field.maxChars > 0 ? Value(field.maxChars) : Value(static_cast<avm1::Object*>(nullptr));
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
        case P::MaxScroll:
            out = field.MaxScroll();
            break;
        case P::BottomScroll:
            out = field.BottomScroll();
            break;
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
        case P::Width:
        case P::Height: {
            const QRectF box = field.matrix.mapRect(field.bounds);
            out = (*p == P::Width ? box.width() : box.height()) / 20;
            break;
        }
    }
    return true;
}

bool SetTextFieldProperty(Interp& in, EditTextObject& field, avm1::String* name, const Value& v) {
    const std::optional<P> p = Find(in, name);
    if (!p) return false;
    const int scroll = field.scroll, maxscroll = field.MaxScroll();
    const double hscroll = field.hscroll;
    // A setting that did not change leaves the layout as it is.
    auto flag = [&](bool& member) {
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
    switch (*p) {
        case P::Text:
            in.Work(in.ToString(v)->Length() / 16 + 1);
            field.SetText(Wide(in, v));
            StoreVariable(in, field);
            MakeFieldPictures(in, field.runtime);
            break;
        case P::HtmlText:
            in.Work(in.ToString(v)->Length() / 16 + 1);
            if (field.html) {
                // The field's style sheet (a plain member of its object) styles the HTML.
                field.styles =
                    StyleSheetFormats(in, in.GetMember(HostOf(in).ObjectOf(field), in.Intern("styleSheet")));
                field.SetHtmlText(Wide(in, v));
            } else {
                field.SetText(Wide(in, v));
            }
            StoreVariable(in, field);
            MakeFieldPictures(in, field.runtime);
            break;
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
        case P::TextColor:
            if (const auto c = Color(in, v);
                c && (field.content.Common(0, field.content.Length()).color != *c ||
                      field.newFormat.color != *c)) {
                TextFormat f;
                f.color = *c;
                field.content.Apply(0, field.content.Length(), f);
                field.newFormat.color = *c;
                field.Changed();
            }
            break;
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
                    if (a == kAutoSizes[i]) mode = i;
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
        case P::MaxChars: {
            const double n = in.ToNumber(v);
            field.maxChars = std::isfinite(n) && n > 0 ? static_cast<int>(std::min(n, 2147483647.0)) : 0;
            break;
        }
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
            (*p == P::Sharpness ? field.sharpness : field.thickness) = n;
            break;
        }
        case P::Width:
        case P::Height: {
            const double n = in.ToNumber(v);
            if (!std::isfinite(n) || v.IsNullish()) break;
            const double twips = std::max(0.0, std::trunc(n * 20));
            QRectF b = field.bounds;
            if (*p == P::Width)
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
            break;  // read only
    }
    ScrollChanged(in, field, scroll, hscroll, maxscroll);
    return true;
}

}  // namespace swfplayer::script
