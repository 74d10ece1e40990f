/*
 * Reads XML text in one pass and reports what it finds as a stream of events: an element opened
 * with its attributes, an element closed, a text. Run picks markup or text by the character at
 * pos_, and the reading methods move pos_ past what they took. The first status other than kOk
 * ends the loop, and events sent before it are not taken back. The stack of open names is what
 * pairs closing tags with opening ones. Entities are decoded in text and attribute values but not
 * in CDATA, and XmlEscape does the reverse for writing.
 */
#include "platform/swfplayer/script/XmlParser.h"

#include <algorithm>
#include <unordered_set>

namespace swfplayer::script {

namespace {

using namespace xmlstatus;

bool Space(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The callers pass a position inside the text, since substr throws when it lies past the end. A
// remainder shorter than the prefix simply compares unequal.
bool StartsWith(std::u16string_view s, std::size_t at, std::u16string_view prefix) {
    return s.substr(at, prefix.size()) == prefix;
}

// Code points past 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose high ten
// bits (0x3D) give 0xD83D and low ten bits (0x200) give 0xDE00.
void AppendCodePoint(std::u16string& out, std::uint32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// &name; and &#N; / &#xN; decoded; anything else left as written.
std::u16string Decode(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != u'&') {
            out.push_back(s[i]);
            continue;
        }
        // Only as far as the longest entity: a text of '&' alone stays linear.
        const std::size_t semi = s.substr(i, 13).find(u';');
        if (semi == std::u16string_view::npos) {
            out.push_back(s[i]);
            continue;
        }
        // semi counts from the '&', so the name between '&' and ';' is semi - 1 units long: for
        // "&amp;" semi is 4 and the name has 3.
        const std::u16string_view name = s.substr(i + 1, semi - 1);
        struct Named {
            std::u16string_view name;
            char16_t unit;
        };
        static constexpr Named kNamed[] = {{u"lt", u'<'},   {u"gt", u'>'},    {u"amp", u'&'},
                                           {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u'\u00A0'}};
        bool done = false;
        for (const Named& n : kNamed)
            if (name == n.name) {
                out.push_back(n.unit);
                done = true;
            }
        if (!done && name.size() >= 2 && name[0] == u'#') {
            const bool hex = name[1] == u'x' || name[1] == u'X';
            std::uint32_t cp = 0;
            // Without a digit after the prefix, as in "&#x;", the reference is not a number and
            // stays as written.
            bool ok = name.size() > (hex ? 2u : 1u);
            for (std::size_t k = hex ? 2 : 1; k < name.size() && ok; ++k) {
                const char16_t c = name[k];
                int digit = -1;
                if (c >= u'0' && c <= u'9') digit = c - u'0';
                if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
                if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
                ok = digit >= 0;
                // A wrong digit adds 0 here, and ok, now false, ends the loop and discards cp.
                cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(std::max(digit, 0));
            }
            if (ok && cp > 0 && cp <= 0x10FFFF) {
                AppendCodePoint(out, cp);
                done = true;
            }
        }
        if (!done) {
            out.push_back(s[i]);
            continue;
        }
        // Lands on the ';', which the loop's own ++i then passes. What was decoded is not read
        // again, so "&amp;lt;" gives "&lt;" and not "<".
        i += semi;
    }
    return out;
}

class Parser {
  public:
    Parser(std::u16string_view s, bool ignoreWhite, XmlEvents& events, XmlBounds bounds)
        : s_(s), ignoreWhite_(ignoreWhite), events_(events), bounds_(bounds) {}

    XmlParseResult Run() {
        while (pos_ < s_.size() && result_.status == kOk) {
            if (s_[pos_] == u'<')
                Markup();
            else
                TextRun();
        }
        // Elements still open at the end are an error of their own, set only when no earlier
        // failure has already given the status.
        if (result_.status == kOk && open_ > 0) result_.status = kUnclosed;
        result_.work = pos_ + nodes_;
        return result_;
    }

  private:
    void Fail(int status) { result_.status = status; }

    // Counts a node before its event is sent, so the node over the bound is not reported: with a
    // bound of 3 the fourth fails. Elements, texts and CDATA sections count; comments,
    // declarations and closing tags do not.
    bool Node() {
        if (++nodes_ > bounds_.nodes) {
            Fail(kMemory);
            return false;
        }
        return true;
    }

    void TextRun() {
        // With no further '<' the find gives npos, and the min turns that into the end of the
        // text.
        const std::size_t end = std::min(s_.find(u'<', pos_), s_.size());
        const std::u16string_view raw = s_.substr(pos_, end - pos_);
        pos_ = end;
        // Tested on the raw text before decoding, so a run written as "&#32;" is kept although it
        // decodes to a space. A dropped run does not count as a node.
        if (ignoreWhite_ && std::all_of(raw.begin(), raw.end(), Space)) return;
        if (Node()) events_.Text(Decode(raw));
    }

    // From pos_ past the closing text; false (status set) when it never comes.
    bool Until(std::u16string_view close, int status, std::u16string_view* inside = nullptr,
               std::size_t skip = 0) {
        // skip steps over the opening marker, so its own characters cannot serve as the closing
        // one: "<!-->" does not end the comment it starts.
        const std::size_t end = s_.find(close, pos_ + skip);
        if (end == std::u16string_view::npos) {
            Fail(status);
            return false;
        }
        if (inside) *inside = s_.substr(pos_ + skip, end - pos_ - skip);
        pos_ = end + close.size();
        return true;
    }

    // The longer markers are tested first, because "<!" would also match a comment or a CDATA
    // section. Whatever matches none of them is taken as an opening tag.
    void Markup() {
        const std::size_t start = pos_;
        if (StartsWith(s_, pos_, u"<?")) {
            if (!Until(u"?>", kXmlDecl)) return;
            const std::u16string_view decl = s_.substr(start, pos_ - start);
            // The size test keeps the comparison to declarations long enough to hold the three
            // letters. Other "<?" instructions are skipped without an event.
            if (decl.size() >= 5 && (decl.substr(2, 3) == u"xml" || decl.substr(2, 3) == u"XML")) {
                result_.xmlDecl = decl;
                result_.hasXmlDecl = true;
            }
            return;
        }
        if (StartsWith(s_, pos_, u"<!--")) {
            Until(u"-->", kComment, nullptr, 4);
            return;
        }
        if (StartsWith(s_, pos_, u"<![CDATA[")) {
            std::u16string_view inside;
            if (Until(u"]]>", kCdata, &inside, 9) && Node()) events_.Text(std::u16string(inside));
            return;
        }
        if (StartsWith(s_, pos_, u"<!")) {
            // A DOCTYPE, its internal subset in brackets.
            int brackets = 0;
            for (std::size_t i = pos_ + 2; i < s_.size(); ++i) {
                if (s_[i] == u'[') ++brackets;
                if (s_[i] == u']') --brackets;
                // In "<!DOCTYPE a [<!ELEMENT a (b)>]>" the first '>' comes while one bracket is
                // open and is passed over; the last one ends the declaration.
                if (s_[i] == u'>' && brackets <= 0) {
                    pos_ = i + 1;
                    result_.docTypeDecl = s_.substr(start, pos_ - start);
                    result_.hasDocType = true;
                    return;
                }
            }
            Fail(kDocType);
            return;
        }
        if (StartsWith(s_, pos_, u"</")) {
            std::u16string_view inside;
            if (!Until(u">", kElement, &inside, 2)) return;
            while (!inside.empty() && Space(inside.back())) inside.remove_suffix(1);
            // Must come before names_.back(), which is undefined on an empty vector.
            if (open_ == 0) return Fail(kUnopened);
            // The names must match exactly, case included, and the tag must close the innermost
            // open element: "<a><b></a>" fails here.
            if (inside != names_.back()) return Fail(kUnclosed);
            names_.pop_back();
            --open_;
            events_.Close();
            return;
        }
        Element();
    }

    // Reads with a local index and moves pos_ once the whole tag has been read. No event is sent
    // before that, so a malformed tag reports nothing.
    void Element() {
        std::size_t i = pos_ + 1;
        const std::size_t nameStart = i;
        while (i < s_.size() && !Space(s_[i]) && s_[i] != u'/' && s_[i] != u'>') ++i;
        if (i == nameStart || i >= s_.size()) return Fail(kElement);
        std::u16string name(s_.substr(nameStart, i - nameStart));
        std::vector<std::pair<std::u16string, std::u16string>> attributes;
        // Holds views into the source text rather than into the attribute strings, which are moved
        // away while the loop goes on.
        std::unordered_set<std::u16string_view> seen;
        while (true) {
            while (i < s_.size() && Space(s_[i])) ++i;
            if (i >= s_.size()) return Fail(kElement);
            if (s_[i] == u'>' || (s_[i] == u'/' && i + 1 < s_.size() && s_[i + 1] == u'>')) break;
            const std::size_t an = i;
            while (i < s_.size() && !Space(s_[i]) && s_[i] != u'=' && s_[i] != u'>' && s_[i] != u'/') ++i;
            // An empty name means a stray '=' or a '/' not followed by '>'. Failing here also
            // keeps the loop from standing still.
            if (i == an) return Fail(kElement);
            const std::size_t i0 = i;
            std::u16string attribute(s_.substr(an, i - an));
            while (i < s_.size() && Space(s_[i])) ++i;
            if (i >= s_.size() || s_[i] != u'=') return Fail(kElement);
            ++i;
            while (i < s_.size() && Space(s_[i])) ++i;
            if (i >= s_.size() || (s_[i] != u'"' && s_[i] != u'\'')) return Fail(kElement);
            const char16_t quote = s_[i];
            // The value runs to the same kind of quote that opened it, so it may hold '>', '<' or
            // the other quote.
            const std::size_t close = s_.find(quote, i + 1);
            if (close == std::u16string_view::npos) return Fail(kAttribute);
            std::u16string value = Decode(s_.substr(i + 1, close - i - 1));
            i = close + 1;
            // A repeated attribute keeps its first value.
            if (seen.insert(s_.substr(an, i0 - an)).second)
                attributes.emplace_back(std::move(attribute), std::move(value));
        }
        const bool empty = s_[i] == u'/';
        pos_ = i + (empty ? 2 : 1);
        if (!Node()) return;
        // An empty element does not stay open, so the depth bound leaves it out: with a depth of
        // 2, "<a><b><c/></b></a>" passes and "<a><b><c></c></b></a>" fails.
        if (!empty && open_ >= bounds_.depth) return Fail(kMemory);
        events_.Open(name, std::move(attributes));
        if (empty) {
            events_.Close();
            return;
        }
        // Moved only after Open has been given the name. names_ and open_ grow and shrink
        // together, so open_ is also the size of the stack.
        names_.push_back(std::move(name));
        ++open_;
    }

    std::u16string_view s_;
    bool ignoreWhite_;
    XmlEvents& events_;
    XmlBounds bounds_;
    std::size_t pos_ = 0;
    std::size_t nodes_ = 0;
    int open_ = 0;
    std::vector<std::u16string> names_;
    XmlParseResult result_;
};

}  // namespace

// Each call has its own Parser, so nothing carries over between texts. After a failure the
// elements still open get no Close, and the receiver must cope with an unfinished tree.
XmlParseResult ParseXml(std::u16string_view text, bool ignoreWhite, XmlEvents& events, XmlBounds bounds) {
    return Parser(text, ignoreWhite, events, bounds).Run();
}

// Works in one pass over the input, so the '&' of an entity it writes is not escaped again: "a<b"
// becomes "a&lt;b". The size reserved is that of the plain text, and the string grows when
// entities are added.
std::u16string XmlEscape(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'"':
                out += u"&quot;";
                break;
            case u'\'':
                out += u"&apos;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace swfplayer::script
