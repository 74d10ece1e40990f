// TextField.StyleSheet (from version 7): styles by selector read from CSS text or set by
// scripts, kept in the sheet's _css, each a plain object of camel-cased CSS properties
// ("font-size" is fontSize), and transform, which makes a TextFormat of one. A field with a
// style sheet styles its HTML by it. load(url) reads a CSS file through the loaders' local
// rules; onData reads it and onLoad tells on a later tick whether it loaded and parsed.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "platform/Utf8.h"
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/loading/LoadState.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/text/TextFields.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// CSS text past this length is not read.
constexpr std::size_t kMaxCss = 1 << 20;
// The members a style's format is read from.
constexpr std::uint64_t kMembersOfAStyle = 13;

avm1::String* Name(Interp& in, const std::string& s) {
    return in.Str().Intern(in.Str().MakeUtf8(s));
}

// The sheet's styles by name, as scripts see them in _css; with make, made when missing.
avm1::Object* Styles(Interp& in, avm1::Object* sheet, bool make) {
    avm1::String* key = in.Intern("_css");
    const Value v = in.GetMember(sheet, key);
    if (v.IsObject() || !make) return v.IsObject() ? v.o : nullptr;
    avm1::Object* styles = in.NewObject(in.protos.object);
    in.SetMember(sheet, key, styles);
    return styles;
}

std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// "font-size" as "fontSize": a dash goes and the character after it is upper-cased (a dash
// at the end stays).
std::string CamelCase(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '-' && i + 1 < s.size())
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(s[++i])));
        else
            out += s[i];
    }
    return out;
}

// The text with its comments taken out (an unclosed one runs to the end), in one pass.
std::string WithoutComments(const std::string& css) {
    std::string out;
    out.reserve(css.size());
    for (std::size_t i = 0; i < css.size();) {
        const std::size_t at = css.find("/*", i);
        out.append(css, i, at == std::string::npos ? std::string::npos : at - i);
        if (at == std::string::npos) break;
        const std::size_t end = css.find("*/", at + 2);
        if (end == std::string::npos) break;
        i = end + 2;
    }
    return out;
}

struct Rule {
    std::vector<std::string> selectors;
    std::vector<std::pair<std::string, std::string>> declarations;
};

// Reads CSS text; nothing when it is not well formed: a '}' outside a block, text after the
// last block, a selector with white space inside, a declaration with no colon or one the
// text ends in before its ';', an empty declaration before a ';' and (before version 8) a
// block of white space only. A block the text ends in after a ';' is closed there; empty
// selectors are skipped. A value keeps the white space after it.
std::optional<std::vector<Rule>> ParseCss(std::string css, int version) {
    css = WithoutComments(css);
    std::vector<Rule> rules;
    std::size_t i = 0;
    while (i < css.size()) {
        const std::size_t open = css.find_first_of("{}", i);
        if (open == std::string::npos) {
            if (!Trim(css.substr(i)).empty()) return std::nullopt;
            break;
        }
        if (css[open] == '}') return std::nullopt;
        Rule rule;
        const std::string selectors = css.substr(i, open - i);
        for (std::size_t from = 0; from <= selectors.size();) {
            std::size_t comma = selectors.find(',', from);
            if (comma == std::string::npos) comma = selectors.size();
            const std::string s = Trim(selectors.substr(from, comma - from));
            if (s.find_first_of(" \t\r\n") != std::string::npos) return std::nullopt;
            if (!s.empty()) rule.selectors.push_back(s);
            from = comma + 1;
        }
        std::size_t from = open + 1;
        for (bool first = true;; first = false) {
            const std::size_t end = css.find_first_of(";}", from);
            const std::string decl =
                css.substr(from, end == std::string::npos ? std::string::npos : end - from);
            if (Trim(decl).empty()) {
                if (end != std::string::npos && css[end] == ';') return std::nullopt;
                if (first && !decl.empty() && end != std::string::npos && version < 8) return std::nullopt;
            } else {
                const std::size_t colon = decl.find(':');
                if (colon == std::string::npos || end == std::string::npos) return std::nullopt;
                const std::string name = Trim(decl.substr(0, colon));
                std::string value = decl.substr(colon + 1);
                value.erase(0, std::min(value.size(), value.find_first_not_of(" \t\r\n")));
                if (!name.empty()) rule.declarations.emplace_back(CamelCase(name), value);
            }
            if (end == std::string::npos) {
                from = css.size();
                break;
            }
            from = end + 1;
            if (css[end] == '}') break;
        }
        rules.push_back(std::move(rule));
        i = from;
    }
    return rules;
}

Value Construct(Interp&, Value, Args) {
    return {};
}

// A copy of a style object, so that later changes to either stay apart; null for what is
// no object.
Value Copy(Interp& in, const Value& style) {
    if (!style.IsObject()) return Value::Null();
    avm1::Object* copy = in.NewObject(in.protos.object);
    in.Work(style.o->Own().Entries().size() + 1);  // a member set each, as a script's
    // By index, a copy of each entry: a setter the copy inherits may change the style's map.
    for (std::size_t i = 0; i < style.o->Own().Entries().size(); ++i) {
        const avm1::Property p = style.o->Own().Entries()[i];
        if (p.name && !p.IsAccessor()) in.SetMember(copy, p.name, p.Get());
    }
    return copy;
}

Value CopyMethod(Interp& in, Value, Args args) {
    return Copy(in, Arg(args, 0));
}

Value SetStyle(Interp& in, Value self, Args args) {
    if (!self.IsObject() || args.empty()) return {};
    avm1::Object* styles = Styles(in, self.o, true);
    avm1::String* name = in.Str().Intern(in.ToString(args[0]));
    const Value style = Arg(args, 1);
    if (style.IsObject()) {
        in.SetMember(styles, name, Copy(in, style));
    } else if (style.IsNull() || style.IsUndefined()) {
        in.DeleteMember(styles, name);
    }
    return {};
}

Value GetStyle(Interp& in, Value self, Args args) {
    if (!self.IsObject() || args.empty()) return {};
    avm1::Object* styles = Styles(in, self.o, false);
    if (!styles) return Value::Null();
    return Copy(in, in.GetMember(styles, in.Str().Intern(in.ToString(args[0]))));
}

Value GetStyleNames(Interp& in, Value self, Args) {
    // The newest first, as a for-in over the styles gives them.
    std::vector<Value> names;
    if (avm1::Object* styles = self.IsObject() ? Styles(in, self.o, false) : nullptr) {
        in.Work(styles->Own().Entries().size() / 8 + 1);
        for (const avm1::Property& p : styles->Own().Entries())
            if (p.name) names.push_back(p.name);
    }
    std::reverse(names.begin(), names.end());
    return in.NewArray(names);
}

Value Clear(Interp& in, Value self, Args) {
    if (self.IsObject()) in.SetMember(self.o, in.Intern("_css"), in.NewObject(in.protos.object));
    return {};
}

// The styles CSS text holds, each a new object, by selector (a selector named again takes
// the later rule's); nothing when the text is not well formed.
avm1::Object* ReadStyles(Interp& in, const Value& text) {
    std::string css = in.ToString(text)->ToUtf8();
    if (css.size() > kMaxCss) return nullptr;
    in.Work(css.size());
    const auto rules = ParseCss(std::move(css), in.Version());
    if (!rules) return nullptr;
    avm1::Object* styles = in.NewObject(in.protos.object);
    for (const Rule& rule : *rules) {
        for (const std::string& selector : rule.selectors) {
            avm1::Object* style = in.NewObject(in.protos.object);
            for (const auto& [key, value] : rule.declarations)
                in.SetMember(style, Name(in, key), in.Str().MakeUtf8(value));
            in.SetMember(styles, Name(in, selector), style);
        }
    }
    return styles;
}

Value ParseCSSInternal(Interp& in, Value, Args args) {
    avm1::Object* styles = ReadStyles(in, Arg(args, 0));
    return styles ? Value(styles) : Value::Null();
}

// Each style read replaces the sheet's of its name.
Value ParseCSS(Interp& in, Value self, Args args) {
    if (!self.IsObject()) return false;
    avm1::Object* read = ReadStyles(in, Arg(args, 0));
    if (!read) return false;
    avm1::Object* styles = Styles(in, self.o, true);
    for (std::size_t i = 0; i < read->Own().Entries().size(); ++i) {
        const avm1::Property p = read->Own().Entries()[i];
        if (p.name) in.SetMember(styles, p.name, p.Get());
    }
    return true;
}

// "#RRGGBB" as a number; null for anything else.
Value ParseColor(Interp& in, Value, Args args) {
    const Value v = Arg(args, 0);
    if (v.IsNullish()) return Value::Null();
    const std::wstring s = WideText(in, v);
    if (s.size() != 7 || s[0] != L'#') return Value::Null();
    const auto color = ParseHtmlColor(s);
    return color ? Value(static_cast<double>(*color)) : Value::Null();
}

// A CSS font list's first family, the generic ones as the device fonts that stand for them.
Value ParseCSSFontFamily(Interp& in, Value, Args args) {
    const Value v = Arg(args, 0);
    if (v.IsNullish()) return Value::Null();
    std::string family = in.ToString(v)->ToUtf8();
    family = Trim(family.substr(0, family.find(',')));
    if (family == "mono") family = "_typewriter";
    if (family == "sans-serif") family = "_sans";
    if (family == "serif") family = "_serif";
    return in.Str().MakeUtf8(family);
}

// The leading number of a CSS length ("12px" is 12); nothing when there is none.
std::optional<double> Length(const std::string& s) {
    char* end = nullptr;
    const double n = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || !std::isfinite(n)) return std::nullopt;
    return n;
}

Value Transform(Interp& in, Value, Args args) {
    const Value style = Arg(args, 0);
    if (!style.IsObject()) return Value(static_cast<avm1::Object*>(nullptr));
    return NewTextFormatObject(in, StyleFormat(in, style.o));
}

// What a loaded file gives the sheet: its text read as CSS, or undefined when it did not
// load; onLoad is told which.
Value OnData(Interp& in, Value self, Args args) {
    if (!self.IsObject()) return {};
    const Value text = Arg(args, 0);
    const Value ok = text.IsUndefined() ? Value(false) : ParseCSS(in, self, std::span<const Value>(&text, 1));
    in.CallFromHost(self.o, in.Intern("onLoad"), std::span<const Value>(&ok, 1));
    return {};
}

Value Load(Interp& in, Value self, Args args) {
    if (!self.IsObject() || args.empty() || args[0].IsNullish()) return false;
    LoadState& state = LoadState::Of(in);
    state.CancelFor(self.o);
    return state.Queue(in, in.ToString(args[0])->ToUtf8(), LoadState::Kind::StyleSheet, self.o);
}

}  // namespace

void CompleteStyleSheet(Interp& in, avm1::Object* sheet, const Value& text) {
    in.CallFromHost(sheet, in.Intern("onData"), std::span<const Value>(&text, 1));
}

TextFormat StyleFormat(Interp& in, avm1::Object* style) {
    in.Work(kMembersOfAStyle);  // each looked up, as a script's
    TextFormat f;
    auto text = [&](const char* name) -> std::optional<std::string> {
        const Value v = in.GetMember(style, in.Intern(name));
        if (v.IsNullish()) return std::nullopt;
        return Trim(in.ToString(v)->ToUtf8());
    };
    if (auto v = text("color"))
        if (auto c = ParseHtmlColor(utf8::Decode(*v))) f.color = *c;
    if (auto v = text("fontFamily")) f.font = utf8::Decode(*v);
    if (auto v = text("fontSize"))
        if (auto n = Length(*v)) f.size = *n;
    if (auto v = text("fontWeight")) f.bold = *v == "bold";
    if (auto v = text("fontStyle")) f.italic = *v == "italic";
    if (auto v = text("textDecoration")) f.underline = *v == "underline";
    if (auto v = text("textAlign"))
        f.align = *v == "right" ? 1 : *v == "center" ? 2 : *v == "justify" ? 3 : 0;
    if (auto v = text("marginLeft"))
        if (auto n = Length(*v)) f.leftMargin = *n;
    if (auto v = text("marginRight"))
        if (auto n = Length(*v)) f.rightMargin = *n;
    if (auto v = text("textIndent"))
        if (auto n = Length(*v)) f.indent = *n;
    if (auto v = text("letterSpacing"))
        if (auto n = Length(*v)) f.letterSpacing = *n;
    if (auto v = text("kerning")) f.kerning = *v == "true";
    return f;
}

std::optional<StyleFormats> StyleSheetFormats(Interp& in, const Value& sheet) {
    if (!sheet.IsObject()) return std::nullopt;
    const Value styles = in.GetMember(sheet, in.Intern("_css"));
    if (!styles.IsObject()) return std::nullopt;
    StyleFormats formats;
    in.Work(styles.o->Own().Entries().size() / 16 + 1);
    // By index, a copy of each entry: reading a style may run a getter that changes the map.
    for (std::size_t i = 0; i < styles.o->Own().Entries().size(); ++i) {
        const avm1::Property p = styles.o->Own().Entries()[i];
        if (p.name && p.Get().IsObject())
            formats[utf8::Decode(p.name->ToUtf8())] = StyleFormat(in, p.Get().o);
    }
    return formats;
}

void InstallStyleSheet(Interp& in) {
    const Value textField = in.GetMember(in.Global(), in.Intern("TextField"));
    if (!textField.IsObject()) return;
    avm1::FunctionObject* c = in.NewNative(Construct);
    avm1::Object* proto = in.NewObject(in.protos.object);
    in.DefineOwn(c, in.N().prototype, proto, avm1::kBuiltinMethod);
    in.DefineOwn(proto, in.N().constructor, c, avm1::kBuiltinMethod);
    in.DefineOwn(textField.o, in.Intern("StyleSheet"), c,
                 avm1::property::kDontEnum | avm1::property::kVersion7);
    // Flash writes most of the class in ActionScript: those methods have prototypes.
    const std::pair<const char*, avm1::NativeFn> scripted[] = {{"_copy", CopyMethod},
                                                               {"clear", Clear},
                                                               {"doTransform", DoesNothing},
                                                               {"getStyle", GetStyle},
                                                               {"getStyleNames", GetStyleNames},
                                                               {"onData", OnData},
                                                               {"onLoad", DoesNothing},
                                                               {"parse", ParseCSS},
                                                               {"setStyle", SetStyle},
                                                               {"transform", Transform}};
    for (const auto& [name, fn] : scripted) ScriptMethod(in, proto, name, fn, avm1::kBuiltinMethod);
    in.DefineOwn(proto, in.Intern("parseCSS"), in.GetMember(proto, in.Intern("parse")), avm1::kBuiltinMethod);
    const std::pair<const char*, avm1::NativeFn> natives[] = {{"load", Load},
                                                              {"parseCSSFontFamily", ParseCSSFontFamily},
                                                              {"parseCSSInternal", ParseCSSInternal},
                                                              {"parseColor", ParseColor},
                                                              {"update", DoesNothing}};
    for (const auto& [name, fn] : natives) avm1::DefineMethod(in, proto, name, fn);
}

}  // namespace swfplayer::script
