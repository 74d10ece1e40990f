#include "content/TextBoxLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "content/TextFonts.h"
#include "platform/text/FontCatalog.h"

struct TextBoxLayout::Segment {
    std::size_t start = 0;  // in the text
    UniscribeRun run;
    std::vector<int> widths;             // logical width of each character
    std::vector<std::size_t> tabGlyphs;  // glyphs of tab characters: space, not ink
};

namespace {

LOGFONTW CellFont(const FontProps& font, int cellHeight) {
    LOGFONTW lf;
    lf.lfHeight = std::max(1, cellHeight);
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.italic ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    SetFaceName(lf, font.face);
    return lf;
}

// Tabs advance to the next stop of a 50-pixel grid from the line's start.
constexpr int kTabStop = 50;

int TabAdvance(double position) {
    const int p = int(std::floor(position));
    return kTabStop - (p % kTabStop + kTabStop) % kTabStop;
}

bool IsBreakSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r';
}

}  // namespace

TextBoxLayout::TextBoxLayout(const FontProps& font, int cellHeight, const QRectF& layoutRect,
                             std::wstring text)
    : text_(std::move(text)), alignment_(font.alignment), rect_(layoutRect) {
    HFONT handle = CreateFontIndirectW(CellFont(font, cellHeight));
    UnicodeRangeSet coverage = UniscribeStyle::CoverageOfFace(text::ResolveFaceAlias(font.face));
    style_ = std::make_unique<UniscribeStyle>(handle, coverage);
    AddFallbackFaces(*style_, coverage, TextFontTable(), text_);
    const TEXTMETRICW& m = handle->Metrics();
    ascent_ = m.tmAscent;
    lineHeight_ = m.tmHeight + m.tmExternalLeading;

    rects_.assign(text_.size(), QRectF());
    // Count the lines first: the block is centred vertically.
    std::size_t lines = 0;
    {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = std::min(text_.find(L'\n', start), text_.size());
            double ignored = 0;
            const std::size_t before = baselines_.size();
            LayOutParagraph(start, ParagraphEnd(start, end), ignored);
            lines += baselines_.size() - before;
            if (end >= text_.size()) break;
            start = end + 1;
        }
    }
    glyphs_.clear();
    baselines_.clear();
    double top = rect_.top() + (rect_.height() - double(lines) * lineHeight_) / 2;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text_.find(L'\n', start), text_.size());
        const std::size_t paragraphEnd = ParagraphEnd(start, end);
        LayOutParagraph(start, paragraphEnd, top);
        if (end >= text_.size()) break;
        // The line break itself (with a carriage return before it): zero wide, where its
        // line ends.
        const QRectF last = paragraphEnd > start ? rects_[paragraphEnd - 1]
                                                 : QRectF(rect_.left(), top - lineHeight_, 0, lineHeight_);
        for (std::size_t i = paragraphEnd; i <= end; ++i)
            rects_[i] = QRectF(last.right(), last.top(), 0, lineHeight_);
        start = end + 1;
    }
}

TextBoxLayout::~TextBoxLayout() = default;

std::size_t TextBoxLayout::ParagraphEnd(std::size_t start, std::size_t end) const {
    const bool carriageReturn = end > start && end < text_.size() && text_[end - 1] == L'\r';
    return carriageReturn ? end - 1 : end;
}

void TextBoxLayout::LayOutParagraph(std::size_t start, std::size_t end, double& top) {
    const std::wstring_view paragraph = std::wstring_view(text_).substr(start, end - start);
    std::vector<Segment> items;
    std::vector<int> widths;
    if (!paragraph.empty()) {
        SCRIPT_CONTROL control;
        SCRIPT_STATE state;
        std::vector<SCRIPT_ITEM> found;
        if (ScriptItemize(paragraph, int(paragraph.size()) + 1, &control, &state, found) == S_OK) {
            for (std::size_t k = 0; k + 1 < found.size(); ++k) {
                Segment segment;
                segment.start = start + std::size_t(found[k].iCharPos);
                segment.run.text = std::wstring(paragraph.substr(
                    std::size_t(found[k].iCharPos), std::size_t(found[k + 1].iCharPos - found[k].iCharPos)));
                segment.run.analysis = found[k].a;
                segment.run.style = style_.get();
                if (segment.run.Shape() != S_OK) continue;
                ScriptGetLogicalWidths(segment.run.analysis, int(segment.run.text.size()),
                                       segment.run.advances, segment.run.clusters, segment.widths);
                widths.insert(widths.end(), segment.widths.begin(), segment.widths.end());
                items.push_back(std::move(segment));
            }
        }
    }
    widths.resize(paragraph.size(), 0);

    // Lines: break after the last space that lets the head fit; a word is never cut.
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // paragraph offsets
    std::size_t lineStart = 0;
    while (lineStart < paragraph.size()) {
        double width = 0;
        std::size_t fit = lineStart;
        const auto advance = [&](std::size_t i) {
            return paragraph[i] == L'\t' ? TabAdvance(width) : widths[i];
        };
        while (fit < paragraph.size() && width + advance(fit) <= rect_.width()) width += advance(fit++);
        std::size_t lineEnd = paragraph.size();
        if (fit < paragraph.size()) {
            std::size_t cut = fit;
            while (cut > lineStart && !IsBreakSpace(paragraph[cut])) --cut;
            if (cut > lineStart) {
                lineEnd = cut + 1;
            } else {
                // A word wider than the line stays whole; what follows it wraps.
                std::size_t next = fit;
                while (next < paragraph.size() && !IsBreakSpace(paragraph[next])) ++next;
                lineEnd = std::min(paragraph.size(), next + 1);
            }
        }
        lines.emplace_back(lineStart, lineEnd);
        lineStart = lineEnd;
    }
    if (lines.empty()) lines.emplace_back(0, 0);

    for (const auto& [ls, le] : lines) {
        std::vector<Segment> segments;
        for (const Segment& item : items) {
            const std::size_t is = item.start - start, ie = is + item.run.text.size();
            const std::size_t s = std::max(is, ls), e = std::min(ie, le);
            if (s >= e) continue;
            Segment segment;
            segment.start = start + s;
            segment.run.text = item.run.text.substr(s - is, e - s);
            segment.run.analysis = item.run.analysis;
            segment.run.style = style_.get();
            if (segment.run.Shape() != S_OK) continue;
            ScriptGetLogicalWidths(segment.run.analysis, int(segment.run.text.size()), segment.run.advances,
                                   segment.run.clusters, segment.widths);
            segments.push_back(std::move(segment));
        }
        PlaceLine(segments, top);
        top += lineHeight_;
    }
}

void TextBoxLayout::PlaceLine(std::vector<Segment>& segments, double top) {
    const double baseline = top + ascent_;
    baselines_.push_back(baseline);
    std::vector<BYTE> levels;
    for (const Segment& p : segments) levels.push_back(p.run.analysis.s.uBidiLevel);
    std::vector<int> visualToLogical(segments.size()), logicalToVisual;
    std::iota(visualToLogical.begin(), visualToLogical.end(), 0);
    if (segments.size() > 1) ScriptLayout(levels, visualToLogical, logicalToVisual);

    // Tabs take the width to their stop, counted in display order from the line's start.
    double position = 0;
    for (int logical : visualToLogical) {
        Segment& p = segments[std::size_t(logical)];
        int before = 0;
        for (std::size_t i = 0; i < p.run.text.size(); ++i) {
            if (p.run.text[i] == L'\t' && i < p.run.clusters.size() &&
                p.run.clusters[i] < p.run.advances.size()) {
                const std::size_t g = p.run.clusters[i];
                const int advance = TabAdvance(position + before);
                p.run.extent.abcB = UINT(std::max(0, int(p.run.extent.abcB) + advance - p.run.advances[g]));
                p.run.advances[g] = advance;
                p.widths[i] = advance;
                p.tabGlyphs.push_back(g);
            }
            before += p.widths[i];
        }
        position += p.run.Width();
    }

    // Spaces that end the line hang outside it when it is aligned.
    double width = 0, trailing = 0;
    for (const Segment& p : segments) width += p.run.Width();
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
        std::size_t i = it->run.text.size();
        while (i > 0 && IsBreakSpace(it->run.text[i - 1])) trailing += it->widths[--i];
        if (i > 0) break;
    }
    const double inked = width - trailing;
    double x = rect_.left();
    if (alignment_ == FontProps::kCentre) x += (rect_.width() - inked) / 2;
    if (alignment_ == FontProps::kRight) x += rect_.width() - inked;

    for (int logical : visualToLogical) {
        Segment& p = segments[std::size_t(logical)];
        const UniscribeRun& run = p.run;
        double pen = x;
        for (std::size_t g = 0; g < run.glyphs.size(); ++g) {
            if (std::find(p.tabGlyphs.begin(), p.tabGlyphs.end(), g) != p.tabGlyphs.end()) {
                pen += run.advances[g];
                continue;
            }
            TextLayoutGlyph glyph;
            glyph.font = run.style->Font().get();
            glyph.glyph = run.glyphs[g];
            const GOFFSET offset = g < run.offsets.size() ? run.offsets[g] : GOFFSET{};
            glyph.x = pen + offset.du;
            glyph.y = baseline - offset.dv;
            glyphs_.push_back(glyph);
            pen += g < run.advances.size() ? run.advances[g] : 0;
        }
        const double runWidth = run.Width();
        double before = 0;
        for (std::size_t i = 0; i < run.text.size(); ++i) {
            const double w = p.widths[i];
            const double cx = run.analysis.fRTL ? x + runWidth - before - w : x + before;
            rects_[p.start + i] = QRectF(cx, top, w, lineHeight_);
            before += w;
        }
        x += runWidth;
    }
}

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
        QPainterPath outline = outlines_[i];
        outline.translate(glyphs_[i].x + offset.x(), glyphs_[i].y + offset.y());
        all.addPath(outline);
    }
    return all;
}
