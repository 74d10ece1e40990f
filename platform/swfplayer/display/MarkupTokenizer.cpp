/*
 * Cuts markup in UTF-16 or wide characters into tokens and turns entities into characters and
 * back. Next hands out one token per call: a run of text up to the next '<', or whatever Markup
 * finds there under the strict or the lenient rules. Strict reading answers malformed markup with
 * a fault token, lenient reading makes what it can of it, and both use stopped_ to end the token
 * stream early. Names, values and text in tokens are views into the input, so the input must
 * outlive them. They come out undecoded; DecodeEntities is a separate step for the caller.
 */
#include "platform/swfplayer/display/MarkupTokenizer.h"

#include <algorithm>
#include <cstdint>

namespace swfplayer {

// Only these four count as space; a no-break space (0xA0) does not, so it can stand inside a name
// or an unquoted value.
bool IsMarkupSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n';
}

namespace {

// The bounds test comes before each character is read, so a prefix reaching past the end of s
// gives false. The prefix has to be plain ASCII, since each char is cast to Char as it is.
template <typename Char>
bool StartsWith(std::basic_string_view<Char> s, std::size_t at, const char* prefix) {
    for (std::size_t k = 0; prefix[k]; ++k)
        if (at + k >= s.size() || s[at + k] != static_cast<Char>(prefix[k])) return false;
    return true;
}

template <typename Char>
bool Space(Char c) {
    return IsMarkupSpace(static_cast<char32_t>(c));
}

}  // namespace

// Once stopped_ is set or the input is used up, every further call returns the same default token.
// A text token has at least one character, because the '<' case is taken first; with no '<' left,
// min turns npos into the end of the input.
template <typename Char>
typename MarkupTokenizer<Char>::Token MarkupTokenizer<Char>::Next() {
    if (stopped_ || pos_ >= s_.size()) return {};
    if (s_[pos_] == Char('<')) return Markup();
    const std::size_t start = pos_;
    pos_ = std::min(s_.find(Char('<'), pos_), s_.size());
    Token t;
    t.kind = Kind::kText;
    t.text = s_.substr(start, pos_ - start);
    return t;
}

// Sets stopped_, so a fault is the last token with content: nothing after the bad markup is read.
template <typename Char>
typename MarkupTokenizer<Char>::Token MarkupTokenizer<Char>::Fault(MarkupFault fault) {
    stopped_ = true;
    Token t;
    t.kind = Kind::kFault;
    t.fault = fault;
    return t;
}

// Looks for close from skip characters past pos_ and returns what lies between, moving pos_ past
// close. Without a match pos_ stays where it was. The skip keeps an opening's own characters from
// serving as its close: with 4, the "-->" inside "<!-->" does not count.
template <typename Char>
std::optional<typename MarkupTokenizer<Char>::View> MarkupTokenizer<Char>::Until(View close,
                                                                                 std::size_t skip) {
    const std::size_t end = s_.find(close, pos_ + skip);
    if (end == View::npos) return std::nullopt;
    const View inside = s_.substr(pos_ + skip, end - pos_ - skip);
    pos_ = end + close.size();
    return inside;
}

// The order of the tests matters: "<!--" and "<![CDATA[" both begin with "<!", so they must be
// tried before the declaration branch, and StrictTag gets only what no other opening claimed.
template <typename Char>
typename MarkupTokenizer<Char>::Token MarkupTokenizer<Char>::Markup() {
    if (rules_ == MarkupRules::kLenient) return LenientTag();
    static constexpr Char kPiEnd[] = {'?', '>'}, kCommentEnd[] = {'-', '-', '>'},
                          kCdataEnd[] = {']', ']', '>'}, kTagEnd[] = {'>'};
    // Kept because Until moves pos_; processing and declaration tokens carry their whole source,
    // delimiters included, while CDATA gives only its inside.
    const std::size_t start = pos_;
    Token t;
    if (StartsWith(s_, pos_, "<?")) {
        if (!Until(View(kPiEnd, 2), 0)) return Fault(MarkupFault::kProcessing);
        t.kind = Kind::kProcessing;
        t.text = s_.substr(start, pos_ - start);
        return t;
    }
    if (StartsWith(s_, pos_, "<!--")) {
        if (!Until(View(kCommentEnd, 3), 4)) return Fault(MarkupFault::kComment);
        t.kind = Kind::kComment;
        return t;
    }
    if (StartsWith(s_, pos_, "<![CDATA[")) {
        const auto inside = Until(View(kCdataEnd, 3), 9);
        if (!inside) return Fault(MarkupFault::kCdata);
        t.kind = Kind::kCdata;
        t.text = *inside;
        return t;
    }
    if (StartsWith(s_, pos_, "<!")) {
        // A DOCTYPE, its internal subset in brackets.
        int brackets = 0;
        // A '>' inside the brackets does not end the declaration: in "<!DOCTYPE a [<!ELEMENT b
        // ANY>]>" the first '>' is met with brackets at 1, the last at 0.
        for (std::size_t i = pos_ + 2; i < s_.size(); ++i) {
            if (s_[i] == Char('[')) ++brackets;
            if (s_[i] == Char(']')) --brackets;
            if (s_[i] == Char('>') && brackets <= 0) {
                pos_ = i + 1;
                t.kind = Kind::kDeclaration;
                t.text = s_.substr(start, pos_ - start);
                return t;
            }
        }
        return Fault(MarkupFault::kDeclaration);
    }
    if (StartsWith(s_, pos_, "</")) {
        const auto inside = Until(View(kTagEnd, 1), 2);
        if (!inside) return Fault(MarkupFault::kTag);
        // The name runs to white space or a '/': "</a/>" closes "a".
        std::size_t n = 0;
        while (n < inside->size() && !Space((*inside)[n]) && (*inside)[n] != Char('/')) ++n;
        if (n == 0) return Fault(MarkupFault::kTag);
        t.kind = Kind::kEnd;
        t.name = inside->substr(0, n);
        return t;
    }
    return StrictTag();
}

// Walks the tag with a local i and moves pos_ only once the whole tag has proved well formed. A
// '>' inside a quoted value is part of the value, as the closing quote is searched for directly.
template <typename Char>
typename MarkupTokenizer<Char>::Token MarkupTokenizer<Char>::StrictTag() {
    Token t;
    t.kind = Kind::kStart;
    std::size_t i = pos_ + 1;
    const std::size_t nameStart = i;
    // The name runs to white space, '>' or "/>": in "<a/ >" it is "a/".
    while (i < s_.size() && !Space(s_[i]) && s_[i] != Char('>') &&
           !(s_[i] == Char('/') && i + 1 < s_.size() && s_[i + 1] == Char('>')))
        ++i;
    // Refuses "<>" and "< a>", which have no name, and input that ends within the name.
    if (i == nameStart || i >= s_.size()) return Fault(MarkupFault::kTag);
    t.name = s_.substr(nameStart, i - nameStart);
    while (true) {
        while (i < s_.size() && Space(s_[i])) ++i;
        if (i >= s_.size()) return Fault(MarkupFault::kTag);
        if (s_[i] == Char('>') || (s_[i] == Char('/') && i + 1 < s_.size() && s_[i + 1] == Char('>'))) break;
        const std::size_t an = i;
        while (i < s_.size() && !Space(s_[i]) && s_[i] != Char('=') && s_[i] != Char('>') &&
               s_[i] != Char('/'))
            ++i;
        // No progress means a '=' without a name or a '/' that is not followed by '>', as in "<a /
        // >".
        if (i == an) return Fault(MarkupFault::kTag);
        const View name = s_.substr(an, i - an);
        while (i < s_.size() && Space(s_[i])) ++i;
        // An attribute must have a value, and the value must be quoted; a bare "checked" is a
        // fault here, though LenientTag takes it.
        if (i >= s_.size() || s_[i] != Char('=')) return Fault(MarkupFault::kTag);
        ++i;
        while (i < s_.size() && Space(s_[i])) ++i;
        if (i >= s_.size() || (s_[i] != Char('"') && s_[i] != Char('\''))) return Fault(MarkupFault::kTag);
        const std::size_t close = s_.find(s_[i], i + 1);
        if (close == View::npos) return Fault(MarkupFault::kAttribute);
        // Repeated names are kept in source order; telling duplicates apart is left to the caller.
        t.attributes.push_back({name, s_.substr(i + 1, close - i - 1)});
        i = close + 1;
    }
    // The loop ends on '>' or on the '/' of "/>", so i tells the two apart. In "<a b='1'/>" it
    // stops at 8, empty is set and pos_ becomes 10.
    t.empty = s_[i] == Char('/');
    pos_ = i + (t.empty ? 2 : 1);
    return t;
}

// Never gives a fault. Apart from comments, a tag ends at the first '>', even one inside quotes:
// in "<a title="x>y">" the value is "x" and the rest is read as text.
template <typename Char>
typename MarkupTokenizer<Char>::Token MarkupTokenizer<Char>::LenientTag() {
    if (StartsWith(s_, pos_, "<!--")) {
        // A comment runs to the "-->" after its opening (not one that shares its dashes);
        // one never closed ends the text.
        static constexpr Char kCommentEnd[] = {'-', '-', '>'};
        const std::size_t start = pos_;
        if (!Until(View(kCommentEnd, 3), 4)) {
            stopped_ = true;
            return {};
        }
        Token t;
        t.kind = Kind::kComment;
        t.text = s_.substr(start, pos_ - start);
        return t;
    }
    const std::size_t end = s_.find(Char('>'), pos_);
    if (end == View::npos) {  // a tag that never ends ends the text
        stopped_ = true;
        return {};
    }
    const View whole = s_.substr(pos_, end + 1 - pos_);
    const View body = s_.substr(pos_ + 1, end - pos_ - 1);
    // The tag is consumed before its body is looked at, so reading goes on behind it however odd
    // the body is.
    pos_ = end + 1;
    Token t;
    t.kind = Kind::kStart;
    std::size_t i = 0;
    while (i < body.size() && Space(body[i])) ++i;
    if (i < body.size() && body[i] == Char('/')) {
        t.kind = Kind::kEnd;
        ++i;
    }
    const std::size_t nameStart = i;
    while (i < body.size() && !Space(body[i]) && body[i] != Char('/')) ++i;
    t.name = body.substr(nameStart, i - nameStart);
    // "<!DOCTYPE html>" comes out as a comment and "<?xml?>" as processing, each with its full
    // source as text and no name.
    if (!t.name.empty() && (t.name[0] == Char('!') || t.name[0] == Char('?'))) {
        t.kind = t.name[0] == Char('?') ? Kind::kProcessing : Kind::kComment;
        t.text = whole;
        t.name = {};
        return t;
    }
    // Each round reads one key and its value, if it has one. A key without '=' gets an empty
    // value, and a value without a key is dropped.
    while (i < body.size()) {
        while (i < body.size() && (Space(body[i]) || body[i] == Char('/'))) ++i;
        const std::size_t keyStart = i;
        while (i < body.size() && body[i] != Char('=') && !Space(body[i])) ++i;
        const View key = body.substr(keyStart, i - keyStart);
        while (i < body.size() && Space(body[i])) ++i;
        View value;
        if (i < body.size() && body[i] == Char('=')) {
            ++i;
            while (i < body.size() && Space(body[i])) ++i;
            if (i < body.size() && (body[i] == Char('"') || body[i] == Char('\''))) {
                const Char quote = body[i++];
                // A quote that is never closed takes the rest of the body, so i must then stop at
                // the end instead of stepping past a quote.
                const std::size_t close = std::min(body.find(quote, i), body.size());
                value = body.substr(i, close - i);
                i = close == body.size() ? close : close + 1;
            } else {
                // An unquoted value ends only at white space, so slashes stay in it: "href=a/b"
                // gives "a/b".
                const std::size_t start = i;
                while (i < body.size() && !Space(body[i])) ++i;
                value = body.substr(start, i - start);
            }
        }
        if (!key.empty()) t.attributes.push_back({key, value});
        if (keyStart == i) ++i;  // a stray character: step past it
    }
    t.empty = !body.empty() && body.back() == Char('/');
    return t;
}

// Expects an '&' at index at. Returns the character and the entity's full length with '&' and ';':
// "&lt;" gives '<' and 4. Anything it does not know gives nothing, which lets the caller keep the
// '&' as plain text.
template <typename Char>
std::optional<std::pair<char32_t, std::size_t>> ReadEntity(std::basic_string_view<Char> text,
                                                           std::size_t at) {
    // Only as far as the longest entity ("&#x0010FFFF;"): a text of '&' alone stays linear.
    const std::size_t semi = text.substr(at, 13).find(Char(';'));
    if (semi == std::basic_string_view<Char>::npos) return std::nullopt;
    const std::basic_string_view<Char> name = text.substr(at + 1, semi - 1);
    static constexpr std::pair<const char*, char32_t> kNamed[] = {
        {"lt", U'<'}, {"gt", U'>'}, {"amp", U'&'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", 0xA0}};
    // The lengths must match as well, or "&ltx;" would pass as "lt". Case counts: "&LT;" is not
    // known.
    for (const auto& [n, c] : kNamed)
        if (name.size() == std::char_traits<char>::length(n) && StartsWith(name, 0, n))
            return std::make_pair(c, semi + 1);
    if (name.size() < 2 || name[0] != Char('#')) return std::nullopt;
    const bool hex = name[1] == Char('x') || name[1] == Char('X');
    // Refuses "&#x;", which has no digits and would otherwise leave code at 0.
    if (name.size() == (hex ? 2u : 1u)) return std::nullopt;
    std::uint32_t code = 0;
    for (std::size_t k = hex ? 2 : 1; k < name.size(); ++k) {
        const char32_t c = static_cast<char32_t>(name[k]);
        int digit = -1;
        if (c >= U'0' && c <= U'9') digit = static_cast<int>(c - U'0');
        if (hex && c >= U'a' && c <= U'f') digit = static_cast<int>(c - U'a') + 10;
        if (hex && c >= U'A' && c <= U'F') digit = static_cast<int>(c - U'A') + 10;
        // Also refuses letters in a decimal reference, such as "&#4a;", since they count as digits
        // only when hex is set.
        if (digit < 0) return std::nullopt;
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        // Tested after each digit, so code never overflows: the largest value carried on,
        // 0x10FFFF, times 16 plus 15 still fits in 32 bits.
        if (code > 0x10FFFF) return std::nullopt;
    }
    if (code == 0) return std::nullopt;
    return std::make_pair(static_cast<char32_t>(code), semi + 1);
}

namespace {

// Characters beyond 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives
// 0xD83D and 0xDE00. Both overloads must be declared before Decode, whose lookup would not find
// later ones through its std arguments.
void AppendCodePoint(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

void AppendCodePoint(std::wstring& out, char32_t cp) {
    out.push_back(static_cast<wchar_t>(cp));
}

// Decodes in a single pass, so a decoded character is not read again: "&amp;lt;" becomes "&lt;",
// not '<'.
template <typename Char>
std::basic_string<Char> Decode(std::basic_string_view<Char> text) {
    std::basic_string<Char> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto entity = text[i] == Char('&') ? ReadEntity(text, i) : std::nullopt;
        if (!entity) {
            out.push_back(text[i]);
            continue;
        }
        AppendCodePoint(out, entity->first);
        // One less than the length, because the loop's own ++i takes the last step: in "a&lt;b" i
        // goes from 1 to 4, then to 5 at 'b'.
        i += entity->second - 1;
    }
    return out;
}

// Appends to out and leaves what it holds untouched. text must not be a view into out, since
// reserve may move the buffer. Both quote characters are escaped, so the result fits inside an
// attribute value quoted either way.
template <typename Char>
void Escape(std::basic_string<Char>& out, std::basic_string_view<Char> text) {
    out.reserve(out.size() + text.size());
    for (Char c : text) {
        const char* entity = c == Char('&')    ? "&amp;"
                             : c == Char('<')  ? "&lt;"
                             : c == Char('>')  ? "&gt;"
                             : c == Char('"')  ? "&quot;"
                             : c == Char('\'') ? "&apos;"
                                               : nullptr;
        if (!entity) {
            out.push_back(c);
            continue;
        }
        for (; *entity; ++entity) out.push_back(static_cast<Char>(*entity));
    }
}

}  // namespace

std::u16string DecodeEntities(std::u16string_view text) {
    return Decode(text);
}

std::wstring DecodeEntities(std::wstring_view text) {
    return Decode(text);
}

void AppendEscaped(std::u16string& out, std::u16string_view text) {
    Escape(out, text);
}

void AppendEscaped(std::wstring& out, std::wstring_view text) {
    Escape(out, text);
}

// The templates are defined in this source file, so other sources can link only against the
// character types instantiated here; another type needs its own lines for both the class and
// ReadEntity.
template class MarkupTokenizer<char16_t>;
template class MarkupTokenizer<wchar_t>;
template std::optional<std::pair<char32_t, std::size_t>> ReadEntity(std::u16string_view, std::size_t);
template std::optional<std::pair<char32_t, std::size_t>> ReadEntity(std::wstring_view, std::size_t);

}  // namespace swfplayer
