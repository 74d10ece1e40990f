#pragma once
// The one reader of Flash's markup, under both a text field's HTML and the XML class: text
// runs, tags with their attributes, comments, CDATA, processing instructions and
// declarations, as pieces of the input (entities left for the caller to decode with
// ReadEntity). Two sets of rules: strict for XML (quoted values after '=', quotes may hold
// '>', a malformed piece is a fault that names it), lenient for HTML (a tag runs to the
// first '>', values may go unquoted or unfinished, stray characters are stepped over,
// a comment runs to its "-->", anything else in "<!" or "<?" is one piece up to the first
// '>'). Linear in the input.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace swfplayer {

enum class MarkupRules { kStrict, kLenient };

// What a strict reading stopped at: the piece that was never finished or is malformed.
enum class MarkupFault { kNone, kProcessing, kComment, kCdata, kDeclaration, kTag, kAttribute };

template <typename Char>
class MarkupTokenizer {
  public:
    using View = std::basic_string_view<Char>;

    enum class Kind {
        kText,         // text: the characters as written
        kStart,        // name, attributes, empty for "<name/>"
        kEnd,          // name (strict: up to white space or a '/')
        kComment,      // "<!--...-->"; lenient: any other "<!...>" too
        kCdata,        // text: what lies inside "<![CDATA[...]]>"
        kProcessing,   // text: the whole "<?...?>" (lenient: "<?...>")
        kDeclaration,  // text: the whole "<!...>" (a DOCTYPE with its bracketed subset)
        kFault,        // fault says what; the position stays at the piece's start
        kDone,         // the end, or (lenient) a tag that never ends
    };
    struct Attribute {
        View name, value;  // the value as written, without its quotes
    };
    struct Token {
        Kind kind = Kind::kDone;
        View text, name;
        std::vector<Attribute> attributes;
        bool empty = false;
        MarkupFault fault = MarkupFault::kNone;
    };

    MarkupTokenizer(View input, MarkupRules rules) : s_(input), rules_(rules) {}

    // The next piece; kDone (or kFault) again once there.
    Token Next();
    // Units of the input read so far.
    std::size_t Position() const { return pos_; }

  private:
    Token Markup();
    Token StrictTag();
    Token LenientTag();
    Token Fault(MarkupFault fault);
    // From pos_ + skip to close: the units between; pos_ past close. Nothing when it never comes.
    std::optional<View> Until(View close, std::size_t skip);

    View s_;
    MarkupRules rules_;
    std::size_t pos_ = 0;
    bool stopped_ = false;
};

// Space, tab, CR and LF: the white space of markup.
bool IsMarkupSpace(char32_t c);

// The character the entity at text[at] ('&') names and the units it takes: &lt; &gt; &amp;
// &quot; &apos; &nbsp; and &#N; / &#xN; (1 to 0x10FFFF); nothing when it is none.
template <typename Char>
std::optional<std::pair<char32_t, std::size_t>> ReadEntity(std::basic_string_view<Char> text, std::size_t at);

// Text with its entities decoded; what is no entity stays as written.
std::u16string DecodeEntities(std::u16string_view text);
std::wstring DecodeEntities(std::wstring_view text);

// Text with & < > " ' written as entities, as Flash writes text and attribute values.
void AppendEscaped(std::u16string& out, std::u16string_view text);
void AppendEscaped(std::wstring& out, std::wstring_view text);

}  // namespace swfplayer
