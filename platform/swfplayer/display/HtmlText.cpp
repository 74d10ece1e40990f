/*
 * Keeps a field's content as one string beside a list of format spans and a list of pictures, and
 * turns it from and into Flash's HTML. ParseHtml walks the markup with a stack of open tags and
 * appends each character in the format on top of that stack; ToHtml walks paragraphs and runs of
 * equal format and writes the tags back. In between, edits split spans at the ends of their range,
 * change the spans inside and merge equal neighbours again. A format's members are optional, and
 * an unset one means "says nothing", which is what lets formats be laid over each other. The bytes
 * the formats hold are counted along the way so that a caller can charge for them.
 */
#include "platform/swfplayer/display/HtmlText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <iterator>

#include "platform/swfplayer/display/MarkupTokenizer.h"

namespace swfplayer {

namespace {

// Nested tags past this depth still close in order but add no format of their own.
constexpr std::size_t kMaxNesting = 256;
// FONT tags htmlText nests in a paragraph at most.
constexpr std::size_t kMaxFontNesting = 64;
// Input characters read between reports of what was read (HtmlOptions::reading).
constexpr std::size_t kReadingStep = 16384;
// Growth of the formats, in bytes, that also brings a report. Each open tag stores a whole format
// of its own, so nested tags that repeat a long address can take much memory while few characters
// are read.
constexpr std::size_t kReadingBytes = 1u << 20;

// Paragraph members: copying them between formats.
template <typename F>
void ForParagraphMembers(F&& f) {
    // This list decides what Apply spreads over whole paragraphs and what a closed paragraph's
    // break takes from the tags in force. A member moved in or out of it changes both.
    f(&TextFormat::align);
    f(&TextFormat::leftMargin);
    f(&TextFormat::rightMargin);
    f(&TextFormat::indent);
    f(&TextFormat::leading);
    f(&TextFormat::blockIndent);
    f(&TextFormat::bullet);
    f(&TextFormat::tabStops);
}

template <typename F>
void ForAllMembers(F&& f) {
    // The members have different types, so f has to be generic. MergeFrom and KeepCommon see a
    // member only through this list: one missing here would be neither merged nor compared by
    // them.
    f(&TextFormat::font);
    f(&TextFormat::size);
    f(&TextFormat::color);
    f(&TextFormat::bold);
    f(&TextFormat::italic);
    f(&TextFormat::underline);
    f(&TextFormat::url);
    f(&TextFormat::target);
    f(&TextFormat::kerning);
    f(&TextFormat::letterSpacing);
    ForParagraphMembers(f);
}

std::wstring Lower(std::wstring s) {
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

std::wstring Number(double n) {
    char buffer[32];
    // Whole numbers are written in full, others to six significant digits: 12 gives "12", 0.25
    // gives "0.25" and 12.3456789 gives "12.3457". The limit of 1e15 keeps the full form to
    // fifteen digits and a sign, well inside the buffer.
    if (n == std::floor(n) && std::fabs(n) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.0f", n);
    else
        std::snprintf(buffer, sizeof buffer, "%g", n);
    return std::wstring(buffer, buffer + std::char_traits<char>::length(buffer));
}

std::optional<double> ParseNumber(const std::wstring& s) {
    try {
        std::size_t used = 0;
        // Reads the number at the front and ignores what follows it, so "12px" is 12. stod throws
        // when there is no number or it is out of range, and that too ends as nullopt, so callers
        // simply keep the value they had.
        const double n = std::stod(s, &used);
        if (used == 0 || !std::isfinite(n)) return std::nullopt;
        return n;
    } catch (...) {
        return std::nullopt;
    }
}

// The FONT attributes of f that differ from those of outer (all of them without one).
std::wstring FontAttributes(const TextFormat& f, const TextFormat* outer) {
    // Six digits and the terminator; the mask below keeps the value from needing more.
    wchar_t color[8];
    std::swprintf(color, 8, L"%06X", static_cast<unsigned>(f.color.value_or(0) & 0xffffff));
    std::wstring out;
    // Without an outer format every attribute is written, set or not. The arguments are worked out
    // before add is entered, which is why each comparison tests outer first.
    auto add = [&](bool differs, const wchar_t* name, const std::wstring& value) {
        if (!outer || differs) out += std::wstring(L" ") + name + L"=\"" + value + L"\"";
    };
    add(outer && outer->font != f.font, L"FACE", f.font.value_or(L""));
    add(outer && outer->size != f.size, L"SIZE", Number(f.size.value_or(12)));
    add(outer && outer->color != f.color, L"COLOR", std::wstring(L"#") + color);
    add(outer && outer->letterSpacing != f.letterSpacing, L"LETTERSPACING",
        Number(f.letterSpacing.value_or(0)));
    add(outer && outer->kerning != f.kerning, L"KERNING", f.kerning.value_or(false) ? L"1" : L"0");
    return out;
}

// Whether two formats write the same FONT attributes.
bool SameFont(const TextFormat& a, const TextFormat& b) {
    // Must compare the same five members as FontAttributes writes. With one fewer here, ToHtml
    // would take two runs for the same font and lose the difference between them.
    return a.font == b.font && a.size == b.size && a.color == b.color && a.letterSpacing == b.letterSpacing &&
           a.kerning == b.kerning;
}

// The numbers are those ParseHtml gives for a p tag's align; one outside 1 to 3 is written as
// LEFT.
const wchar_t* AlignName(int align) {
    switch (align) {
        case 1:
            return L"RIGHT";
        case 2:
            return L"CENTER";
        case 3:
            return L"JUSTIFY";
        default:
            return L"LEFT";
    }
}

}  // namespace

// --- TextFormat ---

TextFormat TextFormat::Defaults() {
    // Sets every member, so At has a complete answer for content without spans. The size of 12 is
    // also what FontAttributes and a relative FONT size fall back on when none is set, and the
    // three should stay alike.
    TextFormat f;
    f.font = L"Times New Roman";
    f.size = 12;
    f.color = 0;
    f.bold = f.italic = f.underline = false;
    f.url = f.target = L"";
    f.align = 0;
    f.leftMargin = f.rightMargin = f.indent = f.leading = f.blockIndent = 0;
    f.bullet = false;
    f.tabStops = std::vector<double>();
    f.kerning = false;
    f.letterSpacing = 0;
    return f;
}

void TextFormat::MergeFrom(const TextFormat& other) {
    // Only members set in other win. One that other leaves unset keeps its value here, so merging
    // can never unset a member.
    ForAllMembers([&](auto member) {
        if (other.*member) this->*member = other.*member;
    });
}

void TextFormat::KeepCommon(const TextFormat& other) {
    // A member set on one side and unset on the other counts as different and is cleared. Once
    // cleared it stays so, as an unset member either differs from the next format's or is unset
    // there too.
    ForAllMembers([&](auto member) {
        if (this->*member != other.*member) (this->*member).reset();
    });
}

bool TextFormat::HasParagraphMembers() const {
    bool any = false;
    ForParagraphMembers([&](auto member) { any = any || (this->*member).has_value(); });
    return any;
}

std::size_t TextFormat::HeldBytes() const {
    // Counts capacity, not length, as that is what is allocated. The fixed size of the format
    // itself is left to the caller, who has it in the size of a span.
    std::size_t bytes = 0;
    for (const auto* s : {&font, &url, &target})
        if (*s) bytes += (*s)->capacity() * sizeof(wchar_t);
    return bytes + (tabStops ? tabStops->capacity() * sizeof(double) : 0);
}

TextFormat TextFormat::ParagraphMembers() const {
    // The character members stay unset, so merging the result into a span leaves its font, colour
    // and the like alone.
    TextFormat f;
    ForParagraphMembers([&](auto member) { f.*member = this->*member; });
    return f;
}

// --- FormattedText ---

std::size_t FormattedText::SplitAt(std::size_t i) {
    // Makes a span begin at character i and returns its index, or the number of spans when i is at
    // or past the end. One span of 5 split at 2 becomes 2 and 3, and the result is 1. For a range
    // the beginning must be split first: splitting at the end afterwards inserts only behind it,
    // so the first index stays good.
    std::size_t at = 0;
    for (std::size_t k = 0; k < spans_.size(); ++k) {
        if (at == i) return k;
        if (i < at + spans_[k].length) {
            Span tail{at + spans_[k].length - i, spans_[k].format};
            // The tail's format is a second copy with strings of its own. Both halves are equal
            // until the caller changes one, and Merge joins them again if nothing did.
            formatBytes_ += tail.format.HeldBytes();
            spans_[k].length = i - at;
            spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(tail));
            return k + 1;
        }
        at += spans_[k].length;
    }
    return spans_.size();
}

void FormattedText::Merge() {
    // Drops empty spans and joins neighbours of equal format. The byte count is built anew from
    // zero, so callers may insert and erase spans without keeping it up to date themselves.
    std::vector<Span> merged;
    merged.reserve(spans_.size());
    formatBytes_ = 0;
    for (Span& s : spans_) {
        if (s.length == 0) continue;
        if (!merged.empty() && merged.back().format == s.format) {
            merged.back().length += s.length;
        } else {
            // Counted before the move, since the strings go with the format.
            formatBytes_ += s.format.HeldBytes();
            merged.push_back(std::move(s));
        }
    }
    spans_ = std::move(merged);
}

void FormattedText::AddImage(Image image) {
    // A field's pictures are few: past this many, more are not placed.
    constexpr std::size_t kMaxImages = 256;
    if (images_.size() < kMaxImages) images_.push_back(std::move(image));
}

void FormattedText::NumberImages(std::uint64_t& next) {
    // Raised before use, so a counter at 5 gives two pictures the keys 6 and 7 and is left at 7.
    // The caller keeps the counter between parses, so pictures of new content don't share keys
    // with the old ones.
    for (Image& i : images_) i.key = ++next;
}

void FormattedText::Replace(std::size_t begin, std::size_t end, const std::wstring& s,
                            const TextFormat& format) {
    // A range past the end is cut to the text, and one that runs backwards becomes an insertion at
    // begin.
    begin = std::min(begin, text_.size());
    end = std::clamp(end, begin, text_.size());
    // Pictures in the replaced characters go; those after them move with the text.
    std::erase_if(images_, [&](const Image& i) { return i.at > begin && i.at < end; });
    // Replacing characters 2 to 4 with three new ones takes a picture at 5 to 5 - 2 + 3 = 6 and
    // one at 4 to 5. A picture exactly at begin stands before the replaced text and stays where it
    // is.
    for (Image& i : images_)
        if (i.at > begin) i.at = i.at - (end - begin) + s.size();
    const std::size_t first = SplitAt(begin);
    const std::size_t last = SplitAt(end);
    spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(first),
                 spans_.begin() + static_cast<std::ptrdiff_t>(last));
    // With an empty s this is a span of length 0, which Merge removes. The text changes by the
    // same amounts as the spans, so their lengths still add up to its size.
    spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(first), Span{s.size(), format});
    text_.replace(begin, end - begin, s);
    Merge();
}

void FormattedText::Append(const std::wstring& s, const TextFormat& format) {
    if (s.empty()) return;
    text_ += s;
    // Text in an unchanged format lengthens the last span. ParseHtml appends one character at a
    // time and relies on this to get one span for a run, not one for each character.
    if (!spans_.empty() && spans_.back().format == format) {
        spans_.back().length += s.size();
    } else {
        spans_.push_back({s.size(), format});
        formatBytes_ += spans_.back().format.HeldBytes();
    }
}

void FormattedText::Apply(std::size_t begin, std::size_t end, const TextFormat& format) {
    begin = std::min(begin, text_.size());
    end = std::clamp(end, begin, text_.size());
    if (begin == end) return;
    // The indices are taken anew for each range, because the range applied before may have split
    // spans and moved them.
    auto applyRange = [&](std::size_t from, std::size_t to, const TextFormat& f) {
        const std::size_t first = SplitAt(from);
        const std::size_t last = SplitAt(to);
        for (std::size_t k = first; k < last; ++k) spans_[k].format.MergeFrom(f);
    };
    // The two kinds of member go over different ranges: character members over exactly the
    // characters given, paragraph members over each paragraph the range touches. Leaving them
    // together would align half a paragraph.
    TextFormat characterMembers = format;
    ForParagraphMembers([&](auto member) { (characterMembers.*member).reset(); });
    applyRange(begin, end, characterMembers);
    if (format.HasParagraphMembers()) {
        // When no break comes before, rfind gives npos, and npos + 1 wraps to 0, the start of the
        // text.
        const std::size_t paraBegin = begin == 0 ? 0 : text_.rfind(L'\r', begin - 1) + 1;
        // The search starts at the last character of the range, not after it, so a range that ends
        // just behind a break doesn't reach into the next paragraph. In "ab\rcd" the range 1 to 3
        // finds the break at 2 and covers 0 to 3.
        std::size_t paraEnd = text_.find(L'\r', end - 1);
        paraEnd = paraEnd == std::wstring::npos ? text_.size() : paraEnd + 1;
        applyRange(paraBegin, paraEnd, format.ParagraphMembers());
    }
    Merge();
}

const TextFormat& FormattedText::At(std::size_t i) const {
    // An i at or past the end gets the last span's format, so text typed at the end goes on in it.
    static const TextFormat defaults = TextFormat::Defaults();
    if (spans_.empty()) return defaults;
    std::size_t at = 0;
    for (const Span& s : spans_) {
        if (i < at + s.length) return s.format;
        at += s.length;
    }
    return spans_.back().format;
}

TextFormat FormattedText::Common(std::size_t begin, std::size_t end) const {
    begin = std::min(begin, text_.size());
    end = std::clamp(end, begin, text_.size());
    // An empty range has no characters to compare, so it takes the format of the one at begin.
    if (begin == end) return At(begin);
    std::optional<TextFormat> common;
    std::size_t at = 0;
    for (const Span& s : spans_) {
        const std::size_t next = at + s.length;
        // Only spans that overlap the range count; one that merely touches it at either end is
        // left out. The first is copied whole and each later one can only clear members.
        if (next > begin && at < end) {
            if (common)
                common->KeepCommon(s.format);
            else
                common = s.format;
        }
        at = next;
        if (at >= end) break;
    }
    return common.value_or(At(begin));
}

const TextFormat& FormattedText::ParagraphAt(std::size_t i) const {
    i = std::min(i, text_.size());
    // The search starts before i, so a break belongs to the paragraph it ends and not to the one
    // after it.
    const std::size_t start = i == 0 ? 0 : text_.rfind(L'\r', i - 1) + 1;
    return At(start);
}

void FormattedText::EvenParagraphs() {
    // One pass over the spans and the paragraph ends together.
    std::vector<Span> out;
    out.reserve(spans_.size());
    std::size_t formatBytes = 0;
    std::size_t pos = 0, paraEnd = 0;
    TextFormat para;
    for (const Span& span : spans_) {
        for (std::size_t left = span.length; left > 0;) {
            // At each paragraph's start its first character's paragraph members are taken, then
            // laid over every piece up to and including the break. In "ab\rcd" with a
            // right-aligned span of 1 and a left-aligned one of 4, otherwise equal, the result is
            // 3 right and 2 left.
            if (pos == paraEnd) {
                para = span.format.ParagraphMembers();
                const std::size_t r = text_.find(L'\r', pos);
                paraEnd = r == std::wstring::npos ? text_.size() : r + 1;
            }
            const std::size_t take = std::min(left, paraEnd - pos);
            // Members the paragraph's first character leaves unset are not cleared in the rest, as
            // merging skips them.
            TextFormat format = span.format;
            format.MergeFrom(para);
            if (!out.empty() && out.back().format == format) {
                out.back().length += take;
            } else {
                formatBytes += format.HeldBytes();
                out.push_back({take, std::move(format)});
            }
            pos += take;
            left -= take;
        }
    }
    spans_ = std::move(out);
    formatBytes_ = formatBytes;
}

// Estimates, before Apply is run, the bytes its copies of the format will hold, so that the caller
// can charge for them first. It takes whole paragraphs even when the format sets character members
// only.
std::size_t FormattedText::ApplyBytes(std::size_t begin, std::size_t end, const TextFormat& format) const {
    begin = std::min(begin, text_.size());
    end = std::clamp(end, begin, text_.size());
    if (begin == end) return 0;
    // Paragraph members reach the whole paragraphs of the range.
    const std::size_t from = begin == 0 ? 0 : text_.rfind(L'\r', begin - 1) + 1;
    std::size_t to = text_.find(L'\r', end - 1);
    to = to == std::wstring::npos ? text_.size() : to + 1;
    // Starts at 2 for the pieces that splitting at the two ends may add. A format holding 100
    // bytes laid over three spans is told as (2 + 3) * 100 = 500.
    std::size_t touched = 2, at = 0;  // the spans split at the ends among them
    for (const Span& s : spans_) {
        if (at + s.length > from && at < to) ++touched;
        at += s.length;
        if (at >= to) break;
    }
    return touched * format.HeldBytes();
}

// --- HTML ---

std::optional<std::uint32_t> ParseHtmlColor(const std::wstring& s) {
    std::wstring digits = s;
    if (!digits.empty() && digits[0] == L'#')
        digits = digits.substr(1);
    else if (digits.size() > 2 && digits[0] == L'0' && (digits[1] == L'x' || digits[1] == L'X'))
        digits = digits.substr(2);
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (wchar_t d : digits) {
        if (!std::iswxdigit(d)) return std::nullopt;
        // Digits before the last six are shifted out or masked off, and fewer are not stretched:
        // "#F00" is 0x000F00. A character that is no hex digit refuses the whole string.
        value = (value << 4) |
                static_cast<std::uint32_t>(std::iswdigit(d) ? d - L'0' : std::towlower(d) - L'a' + 10);
    }
    return value & 0xffffff;
}

FormattedText ParseHtml(const std::wstring& html, const HtmlOptions& options) {
    FormattedText out;
    struct Open {
        std::wstring name;
        TextFormat format;
    };
    // Each entry holds the complete format in force inside its tag, so closing a tag is just
    // dropping entries. The first has no name and holds the base format; the closing loops stop
    // before it, so the stack is never empty.
    std::vector<Open> stack{{L"", options.base}};
    std::size_t stackBytes = options.base.HeldBytes();
    bool pendingBreak = false;  // a paragraph ended by its closing tag: the break is written
                                // when more text follows, in the format the paragraph had
    TextFormat breakFormat;
    // True from the start, so condensing also drops white space at the very beginning.
    bool lastWhite = true;  // for condensing: the last character written was white
    auto current = [&]() -> const TextFormat& { return stack.back().format; };
    auto flushBreak = [&] {
        if (pendingBreak) out.Append(L"\r", breakFormat);
        pendingBreak = false;
    };
    auto write = [&](wchar_t c) {
        // A break still owed goes in front of the character, in the ended paragraph's format and
        // not the new one's.
        flushBreak();
        out.Append(std::wstring(1, c), current());
    };
    // A br breaks only a multiline field's text; a line end in the text breaks any.
    auto breakLine = [&](bool tag) {
        if (tag && !options.multiline) return;
        flushBreak();
        out.Append(L"\r", current());
        lastWhite = true;
    };
    // An opening p breaks only after a closed one (text before it runs on into it); an
    // opening li after any text.
    auto startParagraph = [&](bool always) {
        // Thus "a<p>b</p>c" reads as "ab\rc", while "a<li>b" reads as "a\rb". In a single-line
        // field neither tag breaks anything.
        if (!options.multiline) return;
        if (pendingBreak) {
            flushBreak();
        } else if (!always) {
            return;
        } else if (out.Length() > 0 && out.Text().back() != L'\r') {
            out.Append(L"\r", current());
        }
        lastWhite = true;
    };
    auto styled = [&](const std::wstring& selector, TextFormat& f) {
        if (!options.styles) return;
        const auto it = options.styles->find(selector);
        if (it != options.styles->end()) f.MergeFrom(it->second);
    };
    auto close = [&](const std::wstring& name) {
        // Looks for the innermost open tag of that name and drops it with all opened inside it: in
        // "<b><i>x</b>y" the y is neither bold nor italic. A closing tag that matches nothing
        // changes nothing.
        for (std::size_t k = stack.size(); k-- > 1;) {
            if (stack[k].name != name) continue;
            for (std::size_t j = k; j < stack.size(); ++j) stackBytes -= stack[j].format.HeldBytes();
            stack.resize(k);
            return true;
        }
        return false;
    };
    // Closing a paragraph (p, li) ends the character tags opened in it but not the paragraph
    // tags (li, textformat), which go on with what they set. Its break takes the character
    // format the paragraph had and the paragraph members in force.
    auto closeParagraph = [&](const std::wstring& name, TextFormat& broke) {
        for (std::size_t k = stack.size(); k-- > 1;) {
            if (stack[k].name != name) continue;
            broke = stack[k].format;
            // Read from the top of the stack, so this must come before the stack is cut: a
            // textformat opened inside the paragraph still counts for its break.
            ForParagraphMembers([&](auto member) { broke.*member = current().*member; });
            // Counted out before the entries above are moved (moved, they hold nothing).
            for (std::size_t j = k; j < stack.size(); ++j) stackBytes -= stack[j].format.HeldBytes();
            std::vector<Open> above(
                std::make_move_iterator(stack.begin() + static_cast<std::ptrdiff_t>(k) + 1),
                std::make_move_iterator(stack.end()));
            stack.resize(k);
            for (Open& o : above) {
                if (o.name != L"li" && o.name != L"textformat") continue;
                // Starts from what is now on top, so character settings of the closed paragraph
                // are gone, and takes from the old entry only its paragraph members. After
                // "<p><textformat><b>x</p>" the textformat is open and the b is not.
                TextFormat f = current();
                ForParagraphMembers([&](auto member) { f.*member = o.format.*member; });
                stackBytes += f.HeldBytes();
                stack.push_back({std::move(o.name), std::move(f)});
            }
            return true;
        }
        return false;
    };
    // A run of text between tags: entities decoded, white space condensed when asked, line
    // ends as breaks.
    auto writeText = [&](std::wstring_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const wchar_t c = text[i];
            wchar_t ch = c;
            if (c == L'&') {
                if (const auto entity = ReadEntity(text, i)) {
                    ch = static_cast<wchar_t>(entity->first);
                    // The loop adds one itself, so i moves on by the length of the entity in all.
                    i += entity->second - 1;
                }
            }
            // Tests the character as it stood in the input: white space written as an entity is
            // kept even when condensing.
            if (options.condenseWhite && (ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n') &&
                c != L'&') {
                if (lastWhite) continue;
                write(L' ');
                lastWhite = true;
                continue;
            }
            // Reached by raw line ends only when not condensing, since condensing has already
            // turned them into spaces.
            if (c == L'\r' || c == L'\n') {  // each a break: "\r\n" makes two
                breakLine(false);
                continue;
            }
            write(ch);
            lastWhite = false;
        }
    };

    using Tokenizer = MarkupTokenizer<wchar_t>;
    Tokenizer tokens(html, MarkupRules::kLenient);
    std::size_t told = 0;       // where the reader was last told of
    std::size_t toldBytes = 0;  // and the formats' bytes then
    for (Tokenizer::Token token = tokens.Next(); token.kind != Tokenizer::Kind::kDone;
         token = tokens.Next()) {
        // Closing tags can bring this below the last reported figure. The min below then makes the
        // growth 0, where a plain unsigned subtraction would wrap to a huge number and report at
        // every tag.
        const std::size_t formatBytes = out.FormatBytes() + stackBytes;
        if (options.reading && (tokens.Position() - told >= kReadingStep ||
                                formatBytes - std::min(formatBytes, toldBytes) >= kReadingBytes)) {
            options.reading(out, stackBytes);
            told = tokens.Position();
            toldBytes = formatBytes;
        }
        if (token.kind == Tokenizer::Kind::kText) {
            writeText(token.text);
            continue;
        }
        // Whatever is neither text nor a tag leaves no trace in the content.
        if (token.kind != Tokenizer::Kind::kStart && token.kind != Tokenizer::Kind::kEnd) continue;
        const std::wstring name = Lower(std::wstring(token.name));
        if (name.empty()) continue;
        if (token.kind == Tokenizer::Kind::kEnd) {
            if (name != L"p" && name != L"li") {
                close(name);
                continue;
            }
            TextFormat broke;
            // A closing p or li without an open one makes no break. In a single-line field the tag
            // is still closed on the stack, only its break is left out.
            if (!closeParagraph(name, broke) || !options.multiline) continue;
            // A break may be owed already, as at the end of "<li><p>a</p></li>". It is written
            // now, so each closed paragraph gets its own.
            flushBreak();
            pendingBreak = true;
            breakFormat = std::move(broke);
            continue;
        }
        // Attribute names in lower case; a repeated attribute keeps its first value.
        std::map<std::wstring, std::wstring> attributes;
        for (const auto& a : token.attributes) attributes.emplace(Lower(std::wstring(a.name)), a.value);
        const auto attr = [&](const wchar_t* key) -> const std::wstring* {
            const auto it = attributes.find(key);
            return it == attributes.end() ? nullptr : &it->second;
        };
        if (name == L"br" || name == L"sbr") {
            breakLine(true);
            continue;
        }
        if (name == L"tab") {
            write(L'\t');
            // White space after a tab is dropped when condensing, as it is after a space.
            lastWhite = true;
            continue;
        }
        if (name == L"img") {
            FormattedText::Image image;
            // A picture writes no character and so leaves an owed break unwritten. Its place is
            // counted as if the break stood there, since the next text will put it in front.
            image.at = out.Length() + (pendingBreak ? 1 : 0);
            if (const std::wstring* a = attr(L"src")) image.src = *a;
            if (const std::wstring* a = attr(L"id")) image.id = *a;
            const auto size = [&](const wchar_t* key, double& member, double most) {
                if (const std::wstring* a = attr(key))
                    if (const auto n = ParseNumber(*a); n && *n >= 0) member = std::min(*n, most);
            };
            size(L"width", image.width, 2880);
            size(L"height", image.height, 2880);
            size(L"hspace", image.hspace, 2880);
            size(L"vspace", image.vspace, 2880);
            if (const std::wstring* a = attr(L"align")) image.right = Lower(*a) == L"right";
            out.AddImage(std::move(image));
            continue;
        }
        // Starts as a copy of the enclosing format, so a tag changes only what it names and the
        // rest carries on inward.
        TextFormat f = current();
        if (name == L"p") {
            startParagraph(false);
            if (const std::wstring* a = attr(L"align")) {
                const std::wstring v = Lower(*a);
                f.align = v == L"right" ? 1 : v == L"center" ? 2 : v == L"justify" ? 3 : 0;
            }
            // Later merges win: the p style overrides the align attribute, and the class style
            // overrides both.
            styled(L"p", f);
            if (const std::wstring* cls = attr(L"class")) styled(L"." + *cls, f);
        } else if (name == L"li") {
            startParagraph(true);
            f.bullet = true;
            styled(L"li", f);
        } else if (name == L"b") {
            f.bold = true;
        } else if (name == L"i") {
            f.italic = true;
        } else if (name == L"u") {
            f.underline = true;
        } else if (name == L"font") {
            if (const std::wstring* a = attr(L"face")) f.font = *a;
            if (const std::wstring* a = attr(L"size"); a && !a->empty()) {
                if (const auto n = ParseNumber(*a)) {
                    const bool relative = (*a)[0] == L'+' || (*a)[0] == L'-';
                    // A leading sign makes the size relative to the one in force: inside size 20,
                    // "-4" gives 16 and "+4" gives 24, while "4" gives 4.
                    f.size = std::clamp(relative ? f.size.value_or(12) + *n : *n, 0.0, 5000.0);
                }
            }
            if (const std::wstring* a = attr(L"color"))
                if (const auto color = ParseHtmlColor(*a)) f.color = *color;
            if (const std::wstring* a = attr(L"letterspacing"))
                if (const auto n = ParseNumber(*a)) f.letterSpacing = *n;
            if (const std::wstring* a = attr(L"kerning"))
                if (const auto n = ParseNumber(*a)) f.kerning = *n != 0;
        } else if (name == L"a") {
            if (const std::wstring* a = attr(L"href")) f.url = *a;
            if (const std::wstring* a = attr(L"target")) f.target = *a;
            styled(L"a", f);
        } else if (name == L"textformat") {
            const std::pair<const wchar_t*, std::optional<double> TextFormat::*> numbers[] = {
                {L"blockindent", &TextFormat::blockIndent},
                {L"indent", &TextFormat::indent},
                {L"leading", &TextFormat::leading},
                {L"leftmargin", &TextFormat::leftMargin},
                {L"rightmargin", &TextFormat::rightMargin}};
            for (const auto& [key, member] : numbers)
                if (const std::wstring* a = attr(key))
                    if (const auto n = ParseNumber(*a)) f.*member = *n;
            if (const std::wstring* a = attr(L"tabstops")) {
                std::vector<double> stops;
                std::size_t from = 0;
                // Entries that aren't numbers are skipped, so "10,,30" gives 10 and 30. Since from
                // ends one past the size, the last entry is read and then the loop stops.
                while (from <= a->size() && stops.size() < 1000) {
                    std::size_t comma = a->find(L',', from);
                    if (comma == std::wstring::npos) comma = a->size();
                    if (const auto n = ParseNumber(a->substr(from, comma - from))) stops.push_back(*n);
                    from = comma + 1;
                }
                f.tabStops = std::move(stops);
            }
        } else if (name == L"span") {
            if (const std::wstring* cls = attr(L"class")) styled(L"." + *cls, f);
        } else {
            // Unknown tags: a style sheet may still style them by name.
            styled(name, f);
        }
        // The base entry counts, so 255 tags can be open at once. Text inside a deeper one takes
        // the format of the innermost that was kept.
        if (stack.size() < kMaxNesting) {
            stackBytes += f.HeldBytes();
            stack.push_back({name, std::move(f)});
        }
    }
    // Each character keeps the paragraph members it was read with (the paragraph takes its
    // first's), as Flash's getTextFormat tells them.
    if (options.openFormat) *options.openFormat = current();
    // A break still owed is dropped here: "<p>a</p>" gives "a", without an empty line after it.
    return out;
}

namespace {

// An img tag as Flash writes it back: every attribute, the id only when it has one; values
// as they were read.
void WriteImage(std::wstring& out, const FormattedText::Image& image) {
    out += L"<IMG SRC=\"" + image.src + L"\" WIDTH=\"" + Number(image.width) + L"\" HEIGHT=\"" +
           Number(image.height) + L"\" ALIGN=\"" + (image.right ? L"right" : L"left") + L"\" HSPACE=\"" +
           Number(image.hspace) + L"\" VSPACE=\"" + Number(image.vspace) + L"\"";
    if (!image.id.empty()) out += L" ID=\"" + image.id + L"\"";
    out += L">";
}

}  // namespace

std::wstring ToHtml(const FormattedText& content, std::size_t most) {
    // Most is a point to stop at, not an exact length. It is looked at only after a run or a
    // paragraph has been written, so the result can be longer, and a stop after a run leaves the
    // tags around it open.
    const std::wstring& text = content.Text();
    std::wstring out;
    // Pictures come in order of their place; each is written before the character there.
    const auto& images = content.Images();
    std::size_t nextImage = 0;
    auto imagesUpTo = [&](std::size_t at) {
        // The index only goes forward, so each picture is written once however often its place is
        // passed. Calls have to come with places that don't go back.
        for (; nextImage < images.size() && images[nextImage].at <= at; ++nextImage)
            WriteImage(out, images[nextImage]);
    };
    std::size_t start = 0;
    // Character spans with their start, walked alongside the paragraphs.
    std::vector<std::pair<std::size_t, const TextFormat*>> spans;
    std::size_t at = 0;
    for (const auto& s : content.Spans()) {
        // Points into the content's own spans, so no format is copied; the content has to stay
        // unchanged while this runs.
        spans.emplace_back(at, &s.format);
        at += s.length;
    }
    // The span that holds character i (spans.size() when none does).
    auto spanAt = [&](std::size_t i) {
        // Finds the first span that starts after i and steps back one. With no spans at all the
        // caller gets the defaults through At.
        auto it = std::upper_bound(spans.begin(), spans.end(), i,
                                   [](std::size_t v, const auto& span) { return v < span.first; });
        return it == spans.begin() ? spans.size() : std::size_t(std::prev(it) - spans.begin());
    };
    auto formatAt = [&](std::size_t i) -> const TextFormat& {
        const std::size_t k = spanAt(i);
        return k == spans.size() ? content.At(i) : *spans[k].second;
    };
    // Where the run of characters in format f from i ends, before end: the spans of one
    // format side by side (and empty ones among them) are one run.
    auto runEnd = [&](std::size_t i, std::size_t end, const TextFormat& f) {
        std::size_t k = spanAt(i);
        if (k == spans.size()) return i + 1;
        auto startOf = [&](std::size_t n) { return n < spans.size() ? spans[n].first : text.size(); };
        while (startOf(k + 1) < end && (startOf(k + 1) == startOf(k + 2) || *spans[k + 1].second == f)) ++k;
        return std::min(startOf(k + 1), end);
    };
    while (true) {
        std::size_t end = text.find(L'\r', start);
        const bool last = end == std::wstring::npos;
        if (last) end = text.size();
        // Text that ends in a break writes no empty paragraph after it (unless a picture
        // stands there).
        if (last && start > 0 && start == end && nextImage == images.size()) break;
        // An empty paragraph takes the format of its own break, the character at start.
        const TextFormat& para = formatAt(start);
        std::wstring attributes;
        const std::pair<const wchar_t*, double> numbers[] = {{L"LEFTMARGIN", para.leftMargin.value_or(0)},
                                                             {L"RIGHTMARGIN", para.rightMargin.value_or(0)},
                                                             {L"INDENT", para.indent.value_or(0)},
                                                             {L"LEADING", para.leading.value_or(0)},
                                                             {L"BLOCKINDENT", para.blockIndent.value_or(0)}};
        for (const auto& [name, value] : numbers)
            if (value != 0) attributes += std::wstring(L" ") + name + L"=\"" + Number(value) + L"\"";
        if (para.tabStops && !para.tabStops->empty()) {
            std::wstring stops;
            for (double t : *para.tabStops) stops += (stops.empty() ? L"" : L",") + Number(t);
            attributes += L" TABSTOPS=\"" + stops + L"\"";
        }
        if (!attributes.empty()) out += L"<TEXTFORMAT" + attributes + L">";
        const bool bullet = para.bullet.value_or(false);
        // A bullet paragraph becomes an LI, which carries no alignment; its other paragraph
        // settings are in the TEXTFORMAT around it.
        out += bullet ? std::wstring(L"<LI>")
                      : std::wstring(L"<P ALIGN=\"") + AlignName(para.align.value_or(0)) + L"\">";
        // One FONT tag over the paragraph with its first run's font. A run in another font
        // goes back to the FONT open in its font, closing those inside it, or else nests a
        // FONT with what differs from the innermost.
        std::size_t i = start;
        out += L"<FONT" + FontAttributes(para, nullptr) + L">";
        std::vector<const TextFormat*> fonts{&para};
        while (i < end) {
            const TextFormat& f = formatAt(i);
            // At least one character is taken each time, so the loop moves on whatever the spans
            // say.
            const std::size_t j = std::max(runEnd(i, end, f), i + 1);
            const auto same = [&](const TextFormat* o) { return SameFont(f, *o); };
            if (same(fonts.back())) {
                // the innermost FONT already says it
            } else if (const auto open = std::find_if(fonts.rbegin(), fonts.rend(), same);
                       open != fonts.rend()) {
                for (auto k = fonts.rbegin(); k != open; ++k) out += L"</FONT>";
                // The base of a reverse iterator is the place after its element, so the FONT found
                // stays open and only those inside it go.
                fonts.erase(open.base(), fonts.end());
            } else {
                if (fonts.size() >= kMaxFontNesting) {
                    // So deep only by many fonts side by side: start again from the paragraph's.
                    for (std::size_t k = 1; k < fonts.size(); ++k) out += L"</FONT>";
                    fonts.resize(1);
                }
                out += L"<FONT" + FontAttributes(f, fonts.back()) + L">";
                fonts.push_back(&f);
            }
            const bool link = f.url && !f.url->empty();
            if (link) {
                // Attribute values are written as they were read (the reader decodes no
                // entities in them), as Flash writes them.
                out += L"<A HREF=\"" + *f.url + L"\" TARGET=\"" + f.target.value_or(L"") + L"\">";
            }
            // Opened and closed within each run, so these tags never cross a FONT that closes
            // between two runs.
            if (f.bold.value_or(false)) out += L"<B>";
            if (f.italic.value_or(false)) out += L"<I>";
            if (f.underline.value_or(false)) out += L"<U>";
            for (std::size_t k = i; k < j;) {
                // With a picture at 2 in a run from 0 to 5, characters 0 and 1 are written, then
                // the picture, then 2 to 4.
                imagesUpTo(k);
                // The characters up to the next picture's place in one piece.
                const std::size_t to =
                    nextImage < images.size() ? std::min(j, std::max(images[nextImage].at, k + 1)) : j;
                AppendEscaped(out, std::wstring_view(text).substr(k, to - k));
                k = to;
            }
            if (f.underline.value_or(false)) out += L"</U>";
            if (f.italic.value_or(false)) out += L"</I>";
            if (f.bold.value_or(false)) out += L"</B>";
            if (link) out += L"</A>";
            if (out.size() > most) return out;
            i = j;
        }
        // Pictures standing right before the break belong to this paragraph. The last paragraph
        // takes all that are left, also those placed past the end of the text.
        imagesUpTo(last ? std::wstring::npos : end);
        for (std::size_t k = 0; k < fonts.size(); ++k) out += L"</FONT>";
        out += bullet ? L"</LI>" : L"</P>";
        if (!attributes.empty()) out += L"</TEXTFORMAT>";
        if (last || out.size() > most) break;
        // Steps over the break, which the paragraph's closing tag stands for.
        start = end + 1;
    }
    return out;
}

}  // namespace swfplayer
