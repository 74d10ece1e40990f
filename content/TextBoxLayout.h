#pragma once
// A text box's text laid out as it is drawn on slides: one font whose line cell is the
// box's size, fallback faces for what the font does not cover, paragraphs at "\n" wrapped
// at the layout width between words (a word wider than the line is not cut), each line
// shaped and its runs put in display order, aligned left, centred or right, the block
// centred vertically. Positions are pixels of the area the box is drawn in.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QPainterPath>
#include <QRectF>

#include "Libraries/mfcgdi/text/Uniscribe.h"
#include "content/FontProps.h"

struct TextLayoutGlyph {
    const text::FontInstance* font = nullptr;
    std::uint32_t glyph = 0;
    double x = 0;  // pen position on the baseline
    double y = 0;
};

class TextBoxLayout {
  public:
    // cellHeight: the font's line cell (ascent + descent) in pixels.
    TextBoxLayout(const FontProps& font, int cellHeight, const QRectF& layoutRect, std::wstring text);
    ~TextBoxLayout();
    TextBoxLayout(const TextBoxLayout&) = delete;
    TextBoxLayout& operator=(const TextBoxLayout&) = delete;

    const std::wstring& Text() const { return text_; }
    const std::vector<TextLayoutGlyph>& Glyphs() const { return glyphs_; }
    // One rectangle per character: its advance across the line's height (zero wide for a
    // line break).
    const std::vector<QRectF>& CharacterRects() const { return rects_; }
    int LineCount() const { return int(baselines_.size()); }
    const std::vector<double>& Baselines() const { return baselines_; }
    double LineHeight() const { return lineHeight_; }
    double Ascent() const { return ascent_; }
    const text::FontInstance& Font() const { return *style_->Font(); }

    // The glyphs' outlines, each at its place moved by offset, in one path (winding fill);
    // with visible, only of the glyphs whose ink comes within margin of it. Outlines are
    // fetched once per layout; safe from any thread.
    QPainterPath Outline(const QPointF& offset, const std::optional<QRectF>& visible = {},
                         double margin = 0) const;
    // The bounds of glyph i's outline at its place (empty for a glyph without ink).
    QRectF GlyphInk(std::size_t i) const;

  private:
    struct Segment;
    // A paragraph ends before its "\n", and before a "\r" that leads it.
    std::size_t ParagraphEnd(std::size_t start, std::size_t end) const;
    void LayOutParagraph(std::size_t start, std::size_t end, double& top);
    void PlaceLine(std::vector<Segment>& segments, double top);
    void FetchOutlines() const;

    std::wstring text_;
    int alignment_;
    QRectF rect_;
    std::unique_ptr<UniscribeStyle> style_;
    double lineHeight_ = 0;
    double ascent_ = 0;
    std::vector<TextLayoutGlyph> glyphs_;
    std::vector<QRectF> rects_;
    std::vector<double> baselines_;
    mutable std::once_flag outlinesFetched_;
    mutable std::vector<QPainterPath> outlines_;  // per glyph, at the origin
    mutable std::vector<QRectF> ink_;             // per glyph, at its place
};

// The text split at each "\n" and wrapped at maxWidth: a line that does not fit breaks
// after the last space, tab or carriage return that lets its head fit; a word wider than
// the line is not cut, the line breaks after it. advance gives each character's width.
template <class Advance>
std::vector<std::wstring> WrapTextLines(const std::wstring& text, double maxWidth, Advance advance) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text.find(L'\n', start), text.size());
        std::wstring line = text.substr(start, end - start);
        for (;;) {
            double width = 0;
            std::size_t fit = 0;
            while (fit < line.size() && width + advance(line[fit]) <= maxWidth) width += advance(line[fit++]);
            if (fit == line.size()) break;
            std::size_t cut = line.find_last_of(L" \t\r", fit);
            if (cut == std::wstring::npos || cut == 0) {
                // A word wider than the line stays whole; what follows it wraps.
                cut = line.find_first_of(L" \t\r", fit);
                if (cut == std::wstring::npos || cut + 1 >= line.size()) break;
            }
            lines.push_back(line.substr(0, cut + 1));
            line.erase(0, cut + 1);
        }
        lines.push_back(std::move(line));
        if (end >= text.size()) break;
        start = end + 1;
    }
    return lines;
}
