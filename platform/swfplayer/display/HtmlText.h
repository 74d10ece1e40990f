#pragma once
// A text field's content as Flash keeps it: the characters (paragraphs end at '\r') with a
// format per character, read from and written as Flash's subset of HTML.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace swfplayer {

// A character format. A field's characters have every member set; a script's TextFormat
// and the common format of a range leave unset what they do not say or what differs.
// align, margins, indents, leading, bullet and tab stops belong to whole paragraphs.
struct TextFormat {
    std::optional<std::wstring> font;
    std::optional<double> size;  // points
    std::optional<std::uint32_t> color;
    std::optional<bool> bold, italic, underline;
    std::optional<std::wstring> url, target;
    std::optional<int> align;  // 0 left, 1 right, 2 centre, 3 justify
    std::optional<double> leftMargin, rightMargin, indent, leading, blockIndent;
    std::optional<bool> bullet;
    std::optional<std::vector<double>> tabStops;
    std::optional<bool> kerning;
    std::optional<double> letterSpacing;

    bool operator==(const TextFormat&) const = default;

    // What a new field's text takes: Times New Roman 12, black, left aligned.
    static TextFormat Defaults();
    // Sets here every member that other sets.
    void MergeFrom(const TextFormat& other);
    // Unsets every member that differs from other's.
    void KeepCommon(const TextFormat& other);
    bool HasParagraphMembers() const;
    TextFormat ParagraphMembers() const;
    // The bytes its strings and tab stops hold beside it.
    std::size_t HeldBytes() const;
};

// Styles by selector (".name" for classes, "p", "a:hover" ...), each a format; what a
// field's style sheet gives the HTML reader.
using StyleFormats = std::map<std::wstring, TextFormat>;

class FormattedText {
  public:
    const std::wstring& Text() const { return text_; }
    std::size_t Length() const { return text_.size(); }

    // Replaces the characters from begin to end with s in format (a full one).
    void Replace(std::size_t begin, std::size_t end, const std::wstring& s, const TextFormat& format);
    // Sets the members format sets on the characters from begin to end (its paragraph
    // members on their whole paragraphs).
    void Apply(std::size_t begin, std::size_t end, const TextFormat& format);
    // The format of character i (the last one's past the end; the defaults when empty).
    const TextFormat& At(std::size_t i) const;
    // The members every character from begin to end shares.
    TextFormat Common(std::size_t begin, std::size_t end) const;
    // The paragraph's format that holds character i.
    const TextFormat& ParagraphAt(std::size_t i) const;
    // Adds s in format at the end.
    void Append(const std::wstring& s, const TextFormat& format);
    // Gives every paragraph the paragraph members of its first character.
    void EvenParagraphs();
    // The most bytes Apply(begin, end, format) adds to FormatBytes: each span it touches
    // may take a copy of the format's strings.
    std::size_t ApplyBytes(std::size_t begin, std::size_t end, const TextFormat& format) const;

    struct Span {
        std::size_t length;
        TextFormat format;
    };
    const std::vector<Span>& Spans() const { return spans_; }
    // What the spans' formats hold beside them (TextFormat::HeldBytes), kept as they change.
    std::size_t FormatBytes() const { return formatBytes_; }

    // A picture an img tag places before the character at `at`: floated to the left or right
    // margin of the line that character starts or ends up on, the text flowing beside it.
    // Sizes in pixels; a source that shows nothing keeps the width and height given.
    struct Image {
        std::size_t at = 0;
        std::wstring src, id;
        double width = 0, height = 0;  // 0: not given
        bool right = false;
        double hspace = 8, vspace = 8;
        std::uint64_t key = 0;  // tells a picture from one read later in the same place
    };
    const std::vector<Image>& Images() const { return images_; }
    void AddImage(Image image);
    // Gives every picture the next key from next on.
    void NumberImages(std::uint64_t& next);

  private:
    // Splits the spans so that one begins at i; returns that span's index.
    std::size_t SplitAt(std::size_t i);
    void Merge();

    std::wstring text_;
    std::vector<Span> spans_;
    std::size_t formatBytes_ = 0;
    std::vector<Image> images_;
};

struct HtmlOptions {
    TextFormat base;  // the field's new-text format: what text outside tags takes
    bool condenseWhite = false;
    bool multiline = true;  // whether tags (p, li, br) break lines; line ends in text always do
    const StyleFormats* styles = nullptr;
    // Told of the content read so far now and then while a long text is read, and of the
    // bytes the reader holds beside it (the formats of the tags open), so that its memory
    // is charged as it grows: after a stretch of text, or once the formats' strings have
    // grown by a step, however few the characters that made them. Whatever it throws ends
    // the reading.
    std::function<void(const FormattedText& read, std::size_t more)> reading;
    // When given, set to the format of the tags still open at the end (a field's new-text
    // format after its HTML is set).
    TextFormat* openFormat = nullptr;
};

// Reads Flash's HTML: p, br, tab, b, i, u, font, a, li, textformat, span, img (the picture's
// place in the text); unknown tags are dropped, entities decoded. Malformed input reads as far
// as it makes sense; the reading is linear in the input and its nesting bounded.
FormattedText ParseHtml(const std::wstring& html, const HtmlOptions& options);
// Writes the content as Flash's htmlText does: a P (or LI) per paragraph with FONT and the
// style tags inside, TEXTFORMAT where a paragraph has its members set, an IMG in each
// picture's place; cut after the paragraph or run that passes most characters.
std::wstring ToHtml(const FormattedText& content, std::size_t most = std::wstring::npos);
// "#RRGGBB" and "RRGGBB" (and "0x...") as a colour; nothing when not one.
std::optional<std::uint32_t> ParseHtmlColor(const std::wstring& s);

}  // namespace swfplayer
