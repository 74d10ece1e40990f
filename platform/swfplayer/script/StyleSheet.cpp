// TextField.StyleSheet: styles by selector read from CSS text or set by scripts, each a
// plain object of camel-cased CSS properties ("font-size" is fontSize), and transform, which
// makes a TextFormat of one. A field with a style sheet styles its HTML by it. load(url) reads
// a CSS file through the loaders' local rules; onLoad tells on a later tick whether it loaded
// and parsed.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/Utf8.h"
#include "platform/swfplayer/script/Classes.h"
#include "platform/swfplayer/script/LoadState.h"
#include "platform/swfplayer/script/RuntimeHost.h"
#include "platform/swfplayer/script/TextFields.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// CSS text past this length is not read.
constexpr std::size_t kMaxCss = 1 << 20;

avm1::String* Name(Interp& in, const std::string& s) {
    return in.Str().Intern(in.Str().MakeUtf8(s));
}

// The object holding the styles by name (made on first use).
avm1::Object* Styles(Interp& in, avm1::Object* sheet) {
    avm1::String* key = in.Intern("_styles");
    const Value v = in.GetMember(sheet, key);
    if (v.IsObject()) return v.o;
    avm1::Object* styles = in.NewObject(in.protos.object);
    in.DefineOwn(sheet, key, styles, avm1::property::kDontEnum);
    return styles;
}

std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// "font-size" as "fontSize".
std::string CamelCase(const std::string& s) {
    std::string out;
    bool upper = false;
    for (char c : s) {
        if (c == '-') {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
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
// last block, a declaration with no colon or one the text ends in before its ';'. A block the
// text ends in after a ';' is closed there; a rule with no selector is read and dropped.
std::optional<std::vector<Rule>> ParseCss(std::string css) {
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
            if (!s.empty()) rule.selectors.push_back(s);
            from = comma + 1;
        }
        std::size_t from = open + 1;
        while (true) {
            const std::size_t end = css.find_first_of(";}", from);
            const std::string decl =
                css.substr(from, end == std::string::npos ? std::string::npos : end - from);
            if (!Trim(decl).empty()) {
                const std::size_t colon = decl.find(':');
                if (colon == std::string::npos || end == std::string::npos) return std::nullopt;
                const std::string name = Trim(decl.substr(0, colon));
                // A value keeps the white space after it when no semicolon ends it.
                std::string value = decl.substr(colon + 1);
                value.erase(0, std::min(value.size(), value.find_first_not_of(" \t\r\n")));
                if (css[end] == ';') value = Trim(value);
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

Value Construct(Interp& in, Value self, Args) {
    if (self.IsObject()) Styles(in, self.o);
    return {};
}

// A copy of a style object, so that later changes to either stay apart.
avm1::Object* Copy(Interp& in, avm1::Object* style) {
    avm1::Object* copy = in.NewObject(in.protos.object);
    // By index, a copy of each entry: a setter the copy inherits may change the style's map.
    for (std::size_t i = 0; i < style->Own().Entries().size(); ++i) {
        const avm1::Property p = style->Own().Entries()[i];
        if (p.name && !p.IsAccessor()) in.SetMember(copy, p.name, p.Get());
    }
    return copy;
}

Value SetStyle(Interp& in, Value self, Args args) {
    if (!self.IsObject() || args.empty()) return {};
    avm1::Object* styles = Styles(in, self.o);
    avm1::String* name = in.Str().Intern(in.ToString(args[0]));
    const Value style = Arg(args, 1);
    if (style.IsObject()) {
        in.SetMember(styles, name, Copy(in, style.o));
    } else if (style.IsNull() || style.IsUndefined()) {
        in.DeleteMember(styles, name);
    }
    return {};
}

Value GetStyle(Interp& in, Value self, Args args) {
    if (!self.IsObject() || args.empty()) return {};
    const Value style = in.GetMember(Styles(in, self.o), in.Str().Intern(in.ToString(args[0])));
    return style.IsObject() ? Value(Copy(in, style.o)) : Value(static_cast<avm1::Object*>(nullptr));
}

Value GetStyleNames(Interp& in, Value self, Args) {
    // The newest first, as a for-in over the styles gives them.
    std::vector<Value> names;
    if (self.IsObject())
        for (const avm1::Property& p : Styles(in, self.o)->Own().Entries())
            if (p.name) names.push_back(p.name);
    std::reverse(names.begin(), names.end());
    return in.NewArray(names);
}

Value Clear(Interp& in, Value self, Args) {
    if (self.IsObject())
        in.DefineOwn(self.o, in.Intern("_styles"), in.NewObject(in.protos.object), avm1::property::kDontEnum);
    return {};
}

Value ParseCSS(Interp& in, Value self, Args args) {
    if (!self.IsObject()) return false;
    std::string css = in.ToString(Arg(args, 0))->ToUtf8();
    if (css.size() > kMaxCss) return false;
    in.Work(css.size());
    const auto rules = ParseCss(std::move(css));
    if (!rules) return false;
    avm1::Object* styles = Styles(in, self.o);
    for (const Rule& rule : *rules) {
        for (const std::string& selector : rule.selectors) {
            avm1::String* name = Name(in, selector);
            // A selector named again adds to its style.
            Value style = in.GetMember(styles, name);
            if (!style.IsObject()) {
                style = in.NewObject(in.protos.object);
                in.SetMember(styles, name, style);
            }
            for (const auto& [key, value] : rule.declarations)
                in.SetMember(style, Name(in, key), in.Str().MakeUtf8(value));
        }
    }
    return true;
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

Value Load(Interp& in, Value self, Args args) {
    if (!self.IsObject() || args.empty() || args[0].IsNullish()) return false;
    LoadState& state = LoadState::Of(in);
    state.CancelFor(self.o);
    return state.Queue(in, in.ToString(args[0])->ToUtf8(), LoadState::Kind::StyleSheet, self.o);
}

}  // namespace

void CompleteStyleSheet(Interp& in, avm1::Object* sheet, const Value& text) {
    const Value ok =
        text.IsUndefined() ? Value(false) : ParseCSS(in, sheet, std::span<const Value>(&text, 1));
    in.CallFromHost(sheet, in.Intern("onLoad"), std::span<const Value>(&ok, 1));
}

TextFormat StyleFormat(Interp& in, avm1::Object* style) {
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
    const Value styles = in.GetMember(sheet, in.Intern("_styles"));
    if (!styles.IsObject()) return std::nullopt;
    StyleFormats formats;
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
    in.DefineOwn(c, in.N().prototype, proto, avm1::property::kDontEnum);
    in.DefineOwn(proto, in.N().constructor, c, avm1::property::kDontEnum);
    // Movies of version 7 on see it.
    in.DefineOwn(textField.o, in.Intern("StyleSheet"), c,
                 avm1::property::kDontEnum | avm1::property::kVersion7);
    Method(in, proto, "setStyle", SetStyle);
    Method(in, proto, "getStyle", GetStyle);
    Method(in, proto, "getStyleNames", GetStyleNames);
    Method(in, proto, "clear", Clear);
    Method(in, proto, "parseCSS", ParseCSS);
    Method(in, proto, "transform", Transform);
    Method(in, proto, "load", Load);
}

}  // namespace swfplayer::script
