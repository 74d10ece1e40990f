/*
 * Lays out a box's text once, in the constructor, into lines, character rectangles and positioned
 * glyphs, all in unturned pixels of the area. Widths are measured with fonts of one fixed cell
 * height and then scaled, so zooming does not move line breaks. Text of complex scripts is shaped
 * by Uniscribe; other text, or text whose shaping fails, takes a simple path with one glyph per
 * character. Both paths fill the same members, and line breaks get their rectangles last. Glyph
 * outlines are fetched when first asked for and then kept.
 */
#include "content/TextBoxLayout.h"

#include <algorithm>
#include <cmath>

#include "content/TextFonts.h"

namespace {

bool IsLineBreak(wchar_t c) {
    return c == L'\n' || c == L'\r';
}

}  // namespace

TextBoxLayout::TextBoxLayout(const FontProps& font, const TextBoxField& field, const QPointF& origin,
                             double scale, std::wstring text, bool rightToLeft)
    : text_(std::move(text)), field_(field), alignment_(font.alignment), origin_(origin), scale_(scale) {
    // A font height of 640 twips over the 128-pixel cell makes 5 twips per unit; at 0.075 pixels
    // per twip a unit is 0.375 pixels.
    twipsPerUnit_ = std::max(0, field_.fontHeight) / double(kFaceCellHeight);
    unit_ = twipsPerUnit_ * scale_;
    // Each character has an entry from the start, so indexes match the text even for characters
    // neither path places, such as carriage returns in the simple one.
    rects_.assign(text_.size(), QRectF());
    style_ = MakeFaceStyle(font, kFaceCellHeight, TextFontTable());
    if (style_) {
        UnicodeRangeSet coverage = style_->Coverage();
        // The fallback faces have to be in the style before either path measures the text with it.
        AddFallbackFaces(*style_, coverage, TextFontTable(), text_);
        drawingFace_ = DrawingFont(style_->Font().get());
        const TEXTMETRICW& m = style_->Font()->Metrics();
        ascent_ = Scaled(m.tmAscent);
        lineHeight_ = Scaled(m.tmAscent + m.tmDescent);
    }
    // LayOutComplex fails before it adds a line or glyph, so the simple path can start from empty
    // members.
    if (!style_ || ScriptIsComplex(text_, SIC_COMPLEX) != S_OK || !LayOutComplex(rightToLeft)) LayOutSimple();
    // Has to come last, as it reads the neighbours' rectangles and the line starts.
    PlaceLineBreaks();
}

TextBoxLayout::~TextBoxLayout() = default;

QPointF TextBoxLayout::Place(double xTwips, double yTwips) const {
    return origin_ + QPointF(xTwips, yTwips) * scale_;
}

// Makes one font at drawing size for each measuring font and keeps it, so the pointers stored in
// the glyphs stay valid with the layout. Glyph positions still come from the measuring font.
const text::FontInstance* TextBoxLayout::DrawingFont(const text::FontInstance* measured) {
    if (!measured) return nullptr;
    for (const auto& [from, to] : drawingFonts_)
        if (from == measured) return to.get();
    LOGFONTW lf = measured->LogFont();
    // A positive height asks for that cell height: 640 twips at 0.075 give 48 pixels. At least 1,
    // because 0 would select a default size.
    lf.lfHeight = std::max(1L, std::lround(std::max(0, field_.fontHeight) * scale_));
    drawingFonts_.emplace_back(measured, CreateFontIndirectW(lf));
    return drawingFonts_.back().second.get();
}

std::vector<double> TextBoxLayout::LineTops(std::size_t n) const {
    // The movie places the field so that n lines of its line height (whole pixels, the
    // font's leading included) stand centred on the box's middle pixel; the player then
    // puts one line under the other by the font's cell.
    std::vector<double> tops;
    if (!style_) {
        tops.assign(n, 0);
        return tops;
    }
    const TEXTMETRICW& m = style_->Font()->Metrics();
    const long t = std::max(0, field_.fontHeight);
    // Whole pixels by integer division, as in the movie. With font height 640, no leading and a
    // field of 4000 twips, the line height is 32 and the centre 100; three lines start at 100 - 48
    // = 52 pixels, or 1040 twips. Too many lines give a negative top, so the block overflows on
    // both sides.
    const long height = (t + std::lround(twipsPerUnit_ * m.tmExternalLeading)) / 20;
    const long centre = (field_.height / 2) / 20;
    const double top = double(centre - long(n) * height / 2) * 20;
    const double pitch = (m.tmAscent + m.tmDescent) * twipsPerUnit_;
    for (std::size_t i = 0; i < n; ++i) tops.push_back(top + double(i) * pitch);
    return tops;
}

// The width given leaves out spaces at the line's end. In a room of 6000 twips, a line of 4000 is
// moved by 1000 when centred and by 2000 when right-aligned.
double TextBoxLayout::LineStart(double inked) const {
    const double room = field_.Room();
    if (alignment_ == FontProps::kCentre) return field_.left + (room - inked) / 2;
    if (alignment_ == FontProps::kRight) return field_.left + room - inked;
    return field_.left;
}

void TextBoxLayout::LayOutSimple() {
    // Without a face the glyphs have no style: nothing is drawn, but the characters still get
    // lines and rectangles.
    const std::vector<SimpleGlyph> glyphs =
        style_ ? SimpleTextGlyphs(*style_, text_) : std::vector<SimpleGlyph>(text_.size());
    // The players break lines only at spaces of the face's own font: a space drawn from a
    // fallback font is embedded under another code.
    auto breaks = [&](std::size_t i) { return text_[i] == L' ' && glyphs[i].style == style_.get(); };
    // A tab's width depends on the pen, so widths have to be asked for from left to right: at 1000
    // twips the next stop is 1440 and the tab is 440 wide.
    auto advance = [&](std::size_t i, double x) {
        return text_[i] == L'\t' ? FieldTabAdvance(x) : glyphs[i].advance * twipsPerUnit_;
    };

    // The lines first, each its characters: the block is centred on their count.
    std::vector<std::vector<std::size_t>> lines;
    // Runs parallel to lines, because an empty line has no character that could tell where it
    // begins.
    std::vector<std::size_t> lineBegins;
    std::size_t start = 0;
    // Runs at least once, so an empty text has one line, and a text ending in a line feed gets an
    // empty last line.
    for (;;) {
        const std::size_t end = std::min(text_.find(L'\n', start), text_.size());
        // Carriage returns are not in the movie's text.
        std::vector<std::size_t> kept;
        std::wstring measured;
        for (std::size_t i = start; i < end; ++i) {
            if (text_[i] == L'\r') continue;
            kept.push_back(i);
            // A space from a fallback font is passed as a no-break space, so FieldLines does not
            // break there; its width still comes from the original character through kept.
            measured.push_back(breaks(i) ? L' ' : text_[i] == L' ' ? L'\u00A0' : text_[i]);
        }
        for (const auto& [b, e] : FieldLines(measured, field_.Room(),
                                             [&](std::size_t k, double x) { return advance(kept[k], x); })) {
            lines.emplace_back(kept.begin() + std::ptrdiff_t(b), kept.begin() + std::ptrdiff_t(e));
            lineBegins.push_back(b < kept.size() ? kept[b] : start);
        }
        if (end >= text_.size()) break;
        start = end + 1;
    }

    const std::vector<double> tops = LineTops(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::vector<std::size_t>& chars = lines[l];
        std::vector<double> xs;
        double x = 0, inked = 0;
        for (std::size_t i : chars) {
            xs.push_back(x);
            x += advance(i, x);
            // Stays at the last character that is not a breaking space, so spaces ending the line
            // do not shift its alignment.
            if (!breaks(i)) inked = x;
        }
        const double left = LineStart(inked);
        const double top = tops[l];
        const double baseline = Place(0, top).y() + ascent_;
        baselines_.push_back(baseline);
        lineStarts_.push_back(Place(left, top));
        lines_.emplace_back(lineBegins[l], chars.empty() ? lineBegins[l] : chars.back() + 1);
        for (std::size_t k = 0; k < chars.size(); ++k) {
            const std::size_t i = chars[k];
            const double width = (k + 1 < xs.size() ? xs[k + 1] : x) - xs[k];
            const QPointF at = Place(left + xs[k], top);
            rects_[i] = QRectF(at.x(), at.y(), width * scale_, lineHeight_);
            // Tabs and characters without a font keep their rectangles but add no glyph.
            if (!glyphs[i].style || text_[i] == L'\t') continue;
            if (const text::FontInstance* font = DrawingFont(glyphs[i].style->Font().get()))
                glyphs_.push_back({font, glyphs[i].glyph, at.x(), baseline});
        }
    }
}

// Lets the shaper wrap the text in units of the measuring fonts, then places its runs line by line
// in display order.
bool TextBoxLayout::LayOutComplex(bool rightToLeft) {
    UniscribeText shaped(text_);
    SCRIPT_CONTROL control;
    SCRIPT_STATE state;
    state.uBidiLevel = rightToLeft ? 1 : 0;
    shaped.Itemize(&control, state, style_.get());
    if (shaped.Shape(FaceUnitsRoom(field_)) != S_OK) return false;

    // The runs of each line, in display order; a run with a break flag starts a line.
    std::vector<std::vector<const UniscribeRun*>> lines;
    for (const UniscribeRun& run : shaped.Runs()) {
        if (lines.empty() || run.softBreakBefore || run.hardBreakBefore) lines.emplace_back();
        lines.back().push_back(&run);
    }
    // A text without runs still needs one line for the caret and the line starts.
    if (lines.empty()) lines.emplace_back();

    // The first character of each glyph's cluster.
    auto firstChars = [](const UniscribeRun& run) {
        std::vector<wchar_t> first(run.glyphs.size(), 0);
        // Goes backwards so that the earliest character of a cluster is written last and stays:
        // for "fi" drawn as one glyph, f remains. A glyph no character points to keeps 0 and does
        // not count as a space.
        for (std::size_t i = run.text.size(); i-- > 0;)
            if (i < run.clusters.size() && run.clusters[i] < first.size())
                first[run.clusters[i]] = run.text[i];
        return first;
    };
    const std::vector<double> tops = LineTops(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        // Spaces that end the line hang outside it when it is aligned.
        double width = 0, trailing = 0;
        bool inked = false;
        for (const UniscribeRun* run : lines[l]) width += run->Width();
        for (auto r = lines[l].rbegin(); r != lines[l].rend() && !inked; ++r) {
            const std::vector<wchar_t> first = firstChars(**r);
            // Walks from the right end of the line across runs and stops at the first glyph that
            // is not a space.
            for (std::size_t g = (*r)->glyphs.size(); g-- > 0 && !inked;) {
                if (first[g] == L' ')
                    trailing += (*r)->advances[g];
                else
                    inked = true;
            }
        }
        const double left = LineStart((width - trailing) * twipsPerUnit_);
        const double top = tops[l];
        const double baseline = Place(0, top).y() + ascent_;
        baselines_.push_back(baseline);
        lineStarts_.push_back(Place(left, top));
        // Starts as an inverted range, so that the first character found sets both ends.
        std::size_t begin = text_.size(), end = 0;
        double pen = 0;  // pixels of the 128-pixel fonts
        for (const UniscribeRun* run : lines[l]) {
            const std::vector<wchar_t> first = firstChars(*run);
            const text::FontInstance* font = DrawingFont(run->style ? run->style->Font().get() : nullptr);
            const double runStart = pen;
            for (std::size_t g = 0; g < run->glyphs.size(); ++g) {
                const GOFFSET offset = g < run->offsets.size() ? run->offsets[g] : GOFFSET{};
                const QPointF at = Place(left + (pen + offset.du) * twipsPerUnit_, top);
                // The offset shifts this glyph without moving the pen; dv points up while y grows
                // downwards, hence the subtraction.
                if (font && first[g] != L'\t')
                    glyphs_.push_back({font, run->glyphs[g], at.x(), baseline - Scaled(offset.dv)});
                pen += g < run->advances.size() ? run->advances[g] : 0;
            }
            std::vector<int> widths;
            // If the widths cannot be had, the characters get rectangles of no width, but the
            // glyphs are still drawn.
            if (ScriptGetLogicalWidths(run->analysis, int(run->text.size()), run->advances, run->clusters,
                                       widths) != S_OK)
                widths.assign(run->text.size(), 0);
            double before = 0;
            for (std::size_t i = 0; i < run->text.size(); ++i) {
                const std::size_t at = run->start + i;
                const double w = i < widths.size() ? widths[i] : 0;
                // The space that stands for an empty line is no character of the text.
                if (at < text_.size() && text_[at] == run->text[i]) {
                    // In a right-to-left run the characters count from its right end: in a run 300
                    // wide, a first character of 100 starts at 200.
                    const double x =
                        run->analysis.fRTL ? runStart + run->Width() - before - w : runStart + before;
                    const QPointF corner = Place(left + x * twipsPerUnit_, top);
                    rects_[at] = QRectF(corner.x(), corner.y(), Scaled(w), lineHeight_);
                    begin = std::min(begin, at);
                    end = std::max(end, at + 1);
                }
                before += w;
            }
            if (run->text.size() > 0 && run->start < text_.size()) begin = std::min(begin, run->start);
        }
        // No character was matched: the line becomes an empty range inside the text.
        if (end < begin) end = begin = std::min(begin, text_.size());
        lines_.emplace_back(begin, end);
    }
    return true;
}

// Goes forwards because a break may lean on the one before it: in "a\r\n" the carriage return
// lands at the right edge of a, and the line feed at the same point.
void TextBoxLayout::PlaceLineBreaks() {
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (!IsLineBreak(text_[i])) continue;
        QPointF at;
        if (i > 0 && !(text_[i - 1] == L'\n')) {
            at = rects_[i - 1].topRight();
        } else {
            // The first character of an empty line: where that line's text would start.
            std::size_t line = 0;
            while (line + 1 < lines_.size() && lines_[line + 1].first <= i) ++line;
            at = line < lineStarts_.size() ? lineStarts_[line] : origin_;
        }
        rects_[i] = QRectF(at.x(), at.y(), 0, lineHeight_);
    }
}

// Runs once even when several threads share the layout. Both paths add glyphs only with a font, so
// the pointer needs no test here. Outlines and ink keep the order of the glyphs.
void TextBoxLayout::FetchOutlines() const {
    std::call_once(outlinesFetched_, [this] {
        outlines_.reserve(glyphs_.size());
        ink_.reserve(glyphs_.size());
        for (const TextLayoutGlyph& g : glyphs_) {
            outlines_.push_back(g.font->GlyphOutline(g.glyph));
            // The control points hold the curves and whatever the rasteriser makes of them.
            ink_.push_back(outlines_.back().controlPointRect().translated(g.x, g.y));
        }
    });
}

QRectF TextBoxLayout::GlyphInk(std::size_t i) const {
    FetchOutlines();
    return ink_.at(i);
}

// Joins the glyphs into one path for a single fill. The winding rule keeps overlapping glyphs
// solid, where an odd-even fill would leave holes.
QPainterPath TextBoxLayout::Outline(const QPointF& offset, const std::optional<QRectF>& visible,
                                    double margin) const {
    FetchOutlines();
    const QRectF reach = visible ? visible->adjusted(-margin, -margin, margin, margin) : QRectF();
    QPainterPath all;
    all.setFillRule(Qt::WindingFill);
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
        // A glyph's winding ends at its own edges, so leaving out one whose ink lies outside
        // the visible area changes no visible pixel.
        if (visible && !reach.intersects(ink_[i].translated(offset))) continue;
        // A copy is moved, since the kept outline has to stay at the glyph's own origin for the
        // next offset.
        QPainterPath outline = outlines_[i];
        outline.translate(glyphs_[i].x + offset.x(), glyphs_[i].y + offset.y());
        all.addPath(outline);
    }
    return all;
}
