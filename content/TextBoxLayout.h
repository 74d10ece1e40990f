#pragma once
// A text box's text laid out as the movie lays it out, drawn at the size of the drawing:
// glyphs, advances and line breaks are the movie's (its embedded fonts are measured at their
// 128-pixel cell; its field wraps at spaces, cuts a word wider than its room and lets spaces
// hang past it), so that the lines on a slide, in the editor at any zoom and in the movie
// are the same; then every place is scaled to the drawing, the glyphs drawn from the face at
// the drawing's size. Texts of complex scripts are shaped and broken as the movie shapes and
// breaks them. Positions are pixels of the area the box is drawn in.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QPainterPath>
#include <QRectF>

#include "Libraries/mfcgdi/text/Uniscribe.h"
#include "content/FontProps.h"
#include "content/TextBoxField.h"

struct TextLayoutGlyph {
    const text::FontInstance* font = nullptr;
    std::uint32_t glyph = 0;
    double x = 0;  // pen position on the baseline
    double y = 0;
};

class TextBoxLayout {
  public:
    // The text of a box whose field is field (twips from the box's top-left corner), drawn
    // with that corner at origin and scale pixels of the drawing to a twip. rightToLeft: the
    // paragraph direction of complex scripts.
    TextBoxLayout(const FontProps& font, const TextBoxField& field, const QPointF& origin, double scale,
                  std::wstring text, bool rightToLeft = false);
    ~TextBoxLayout();
    TextBoxLayout(const TextBoxLayout&) = delete;
    TextBoxLayout& operator=(const TextBoxLayout&) = delete;

    const std::wstring& Text() const { return text_; }
    const std::vector<TextLayoutGlyph>& Glyphs() const { return glyphs_; }
    // One rectangle per character: its advance across the line's height (zero wide for a
    // line break).
    const std::vector<QRectF>& CharacterRects() const { return rects_; }
    // The lines, each the characters [begin, end) of the text (a line break belongs to
    // none), in the order they stand.
    const std::vector<FieldLine>& Lines() const { return lines_; }
    int LineCount() const { return int(lines_.size()); }
    const std::vector<double>& Baselines() const { return baselines_; }
    double LineHeight() const { return lineHeight_; }
    double Ascent() const { return ascent_; }
    // The face at the drawing's size (null when no font of the face could be made).
    const text::FontInstance* Font() const { return drawingFace_; }

    // The glyphs' outlines, each at its place moved by offset, in one path (winding fill);
    // with visible, only of the glyphs whose ink comes within margin of it. Outlines are
    // fetched once per layout; safe from any thread.
    QPainterPath Outline(const QPointF& offset, const std::optional<QRectF>& visible = {},
                         double margin = 0) const;
    // The bounds of glyph i's outline at its place (empty for a glyph without ink).
    QRectF GlyphInk(std::size_t i) const;

  private:
    void LayOutSimple();
    // False when the text cannot be shaped (it is then laid out as a simple one).
    bool LayOutComplex(bool rightToLeft);
    // Each line break, and a carriage return left out of the lines, zero wide where the
    // text before it ends.
    void PlaceLineBreaks();
    // The block of n lines centred in the box as the movie centres it: each line's top.
    std::vector<double> LineTops(std::size_t n) const;
    // Where a line of that inked width starts, by the alignment (twips from the box's left).
    double LineStart(double inked) const;
    // The face's font at the drawing's size for a font of the 128-pixel style.
    const text::FontInstance* DrawingFont(const text::FontInstance* measured);
    // Pixels of the drawing for a length in pixels of the 128-pixel fonts, and a place in
    // twips from the box's top-left corner.
    double Scaled(double units) const { return units * unit_; }
    QPointF Place(double xTwips, double yTwips) const;
    void FetchOutlines() const;

    std::wstring text_;
    TextBoxField field_;
    int alignment_;
    QPointF origin_;
    double scale_;                           // pixels of the drawing per twip
    double unit_ = 0;                        // pixels of the drawing per pixel of the 128-pixel fonts
    double twipsPerUnit_ = 0;                // twips per pixel of the 128-pixel fonts
    std::unique_ptr<UniscribeStyle> style_;  // the face at 128 pixels, with its fallbacks
    const text::FontInstance* drawingFace_ = nullptr;
    std::vector<std::pair<const text::FontInstance*, HFONT>> drawingFonts_;  // measured, drawn
    std::vector<QPointF> lineStarts_;  // where each line's text starts, in the drawing
    double lineHeight_ = 0;
    double ascent_ = 0;
    std::vector<TextLayoutGlyph> glyphs_;
    std::vector<QRectF> rects_;
    std::vector<FieldLine> lines_;
    std::vector<double> baselines_;
    mutable std::once_flag outlinesFetched_;
    mutable std::vector<QPainterPath> outlines_;  // per glyph, at the origin
    mutable std::vector<QRectF> ink_;             // per glyph, at its place
};
