/*
 * Lays out text in two steps: Itemize cuts it into runs by line and script, then Shape turns each
 * run into glyphs, wraps lines and reorders them for display. Runs live in one flat vector, and
 * the break flags on a line's first run are what separates lines. A run points to a style it does
 * not own, so styles must outlive the runs. Glyphs are ready to collect once Shape has succeeded.
 */
#include "Libraries/mfcgdi/text/Uniscribe.h"

#include "Libraries/mfcgdi/text/FontFamilyTable.h"

namespace {
LOGFONTW StyleLogFont(LONG height, LONG weight, bool italic, bool underline, const std::wstring& face) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH;
    SetFaceName(lf, face);
    return lf;
}
}  // namespace

UnicodeRangeSet UniscribeStyle::CoverageOfFace(const std::wstring& face) {
    FontFamilyTable table;
    // The installed fonts are listed anew on each call, so creating a style by face name costs a
    // full enumeration.
    table.Enumerate(DEFAULT_CHARSET);
    UnicodeRangeSet coverage;
    if (const FontFamilyEntry* entry = table.FindEntry(face)) coverage.words = entry->fsUsb;
    return coverage;
}

UniscribeStyle::UniscribeStyle(LONG height, LONG weight, bool italic, bool underline,
                               const std::wstring& face)
    : font_(CreateFontIndirectW(StyleLogFont(height, weight, italic, underline, face))),
      coverage_(CoverageOfFace(face)) {}

UniscribeStyle::UniscribeStyle(HFONT font, const UnicodeRangeSet& coverage)
    : font_(std::move(font)), coverage_(coverage) {}

UniscribeStyle* UniscribeStyle::AddStyle(const std::wstring& face) {
    LOGFONTW lf;
    if (!GetObjectW(font_, lf)) lf = LOGFONTW{};
    fallbacks_.push_back(std::make_unique<UniscribeStyle>(lf.lfHeight, lf.lfWeight, lf.lfItalic != 0,
                                                          lf.lfUnderline != 0, face));
    // Each fallback is held by its own unique_ptr, so this pointer stays valid when the vector
    // grows.
    return fallbacks_.back().get();
}

HRESULT UniscribeRun::Shape() {
    // Set on each call because a run is shaped again after a split, with the same analysis. With
    // fLogicalOrder off, the glyphs of a right-to-left run come out in visual order.
    analysis.fLogicalOrder = false;
    analysis.fNoGlyphIndex = false;
    if (!style) return E_INVALIDARG;

    UnicodeRangeSet needed = UnicodeRangeSet::FromText(text);
    // Coverage is all or nothing: a fallback is taken only if it has every subset the run needs,
    // and the first such one wins. With no match the run stays with its own style. The choice is
    // stored in the run, so a remainder split off later starts from it.
    if (!style->Coverage().Contains(needed)) {
        for (const auto& fallback : style->Fallbacks()) {
            if (fallback->Coverage().Contains(needed)) {
                style = fallback.get();
                break;
            }
        }
    }

    const int n = int(text.size());
    auto shape = [&] {
        // A first guess that grows by n while the buffer is too small: 10 characters try 31
        // glyphs, then 41, then 51.
        int capacity = n + n / 2 + 16;
        HRESULT hr;
        while ((hr = ScriptShape(style->Cache(), style->Font(), text, capacity, analysis, glyphs, clusters,
                                 visAttrs)) == E_OUTOFMEMORY)
            capacity += n;
        return hr;
    };
    HRESULT hr = shape();
    bool missingGlyph = false;
    for (WORD g : glyphs) missingGlyph |= g == 0;
    // Glyph 0 is the font's missing glyph. The second attempt drops script-specific shaping, and
    // its result stands even if some glyphs are still missing.
    if (hr == USP_E_SCRIPT_NOT_IN_FONT || (hr == S_OK && missingGlyph)) {
        analysis.eScript = SCRIPT_UNDEFINED;
        hr = shape();
    }
    if (hr != S_OK) return hr;
    return ScriptPlace(style->Cache(), style->Font(), glyphs, advances, offsets, extent);
}

bool UniscribeRun::SplitToWidth(int width, bool forced, UniscribeRun& remainder) {
    const int n = int(text.size());
    std::vector<int> widths;
    // Needs the advances and clusters of an earlier Shape call for the same text.
    if (ScriptGetLogicalWidths(analysis, n, advances, clusters, widths) != S_OK) return false;
    int i = 0;
    long long sum = 0;
    while (i < n && sum + widths[std::size_t(i)] < width) sum += widths[std::size_t(i++)];

    // The cut moves back to a space or a break opportunity, then forward over spaces. With "ab
    // cd", 5 pixels per character and width 22, four characters fit; the cut backs up to the c,
    // leaving "ab " here and "cd" for the remainder.
    std::vector<SCRIPT_LOGATTR> attrs;
    if (ScriptBreak(text, analysis, attrs) != S_OK) return false;
    while (i > 0 && i < n && !attrs[std::size_t(i)].fWhiteSpace && !attrs[std::size_t(i)].fSoftBreak) --i;
    if (forced && i == 0) {
        // Characters with the same cluster value share glyphs and must stay together: clusters 0,
        // 0, 1 give a cut at 2.
        i = 1;
        while (i < n && clusters[std::size_t(i)] == clusters[0]) ++i;
    }
    while (i < n && attrs[std::size_t(i)].fWhiteSpace) ++i;

    remainder = UniscribeRun{};
    remainder.text = text.substr(std::size_t(i));
    remainder.start = start + std::size_t(i);
    remainder.analysis = analysis;
    remainder.style = style;
    // Only the text is cut; the glyph arrays still describe the longer run until it is shaped
    // again.
    text.resize(std::size_t(i));
    return true;
}

void UniscribeRun::GetGlyphs(std::vector<UniscribeGlyph>& out) const {
    std::uint32_t word = analysis.Word();
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        UniscribeGlyph glyph;
        glyph.glyph = glyphs[g];
        // A run that was shaped but not placed may have no advances; its glyphs then get 0.
        glyph.advance = g < advances.size() ? advances[g] : 0;
        if (g < offsets.size()) {
            glyph.offsetX = offsets[g].du;
            glyph.offsetY = offsets[g].dv;
        }
        glyph.analysis = word;
        glyph.style = style;
        out.push_back(glyph);
    }
}

void UniscribeText::Itemize(const SCRIPT_CONTROL* control, const SCRIPT_STATE& state, UniscribeStyle* style) {
    runs_.clear();
    std::size_t position = 0;
    bool more = true;
    while (more) {
        std::size_t lineEnd = text_.find_first_of(L"\r\n", position);
        std::size_t next;
        if (lineEnd == std::wstring::npos) {
            lineEnd = text_.size();
            next = text_.size();
        } else {
            next = lineEnd + 1;
            // CR LF counts as one break: in "a\r\nb" the next line starts at 3.
            if (text_[lineEnd] == L'\r' && next < text_.size() && text_[next] == L'\n') ++next;
        }
        std::wstring line = text_.substr(position, lineEnd - position);
        // An empty line gets a space so that it still yields a run and keeps its place among the
        // lines.
        if (line.empty()) line = L" ";

        std::vector<SCRIPT_ITEM> items;
        // The extra item is for the end marker that follows the real items; the loop below uses it
        // to find the length of the last one.
        if (ScriptItemize(line, int(line.size()) + 1, control, &state, items) != S_OK || items.size() < 2)
            break;
        for (std::size_t k = 0; k + 1 < items.size(); ++k) {
            UniscribeRun run;
            run.text = line.substr(std::size_t(items[k].iCharPos),
                                   std::size_t(items[k + 1].iCharPos - items[k].iCharPos));
            run.start = position + std::size_t(items[k].iCharPos);
            run.analysis = items[k].a;
            run.style = style;
            run.hardBreakBefore = k == 0;
            runs_.push_back(std::move(run));
        }
        position = next;
        // A break at the very end of the text adds no empty line after it.
        more = position < text_.size();
    }
    if (!runs_.empty()) runs_.front().hardBreakBefore = false;
}

HRESULT UniscribeText::Shape(int maxWidth) {
    // Width already used on the current line.
    long long w = 0;
    for (std::size_t r = 0; r < runs_.size();) {
        UniscribeRun& run = runs_[r];
        // No font selecting: each run shapes with its own style's font.
        HRESULT hr = run.Shape();
        if (hr != S_OK) return hr;
        if (run.hardBreakBefore) w = 0;
        if (maxWidth == 0 || w + run.Width() < maxWidth) {
            w += run.Width();
            ++r;
            continue;
        }
        UniscribeRun remainder;
        // Splits at the room left: with maxWidth 100 and w 60, at 40. Forcing only on an empty
        // line lets a run move down whole first, yet ensures that a run wider than a full line
        // still gives up a cluster each time, so the loop ends.
        if (!run.SplitToWidth(int(maxWidth - w), w == 0, remainder)) {
            w = 0;
            ++r;
            continue;
        }
        const bool kept = !run.text.empty();
        const bool left = !remainder.text.empty();
        if (kept && left) {
            // The shortened run needs new glyphs and a new width. This comes before the insert,
            // which can invalidate the run reference.
            hr = run.Shape();
            if (hr != S_OK) return hr;
            remainder.softBreakBefore = true;
            runs_.insert(runs_.begin() + std::ptrdiff_t(r) + 1, std::move(remainder));
            ++r;  // the remainder starts the next line and is shaped in turn
        } else if (kept) {
            // The whole run stays, for instance when only its trailing spaces overran, so the
            // break goes to the run after it.
            if (r + 1 < runs_.size()) runs_[r + 1].softBreakBefore = true;
            ++r;
        } else {
            // Nothing fits on this line: the run moves whole to the next one, where it is
            // measured (and split if need be) again.
            remainder.softBreakBefore = true;
            remainder.hardBreakBefore = run.hardBreakBefore;
            run = std::move(remainder);
        }
        w = 0;
    }
    // Must wait until all wrapping is done, since splitting relies on text order.
    ReorderLines();
    return S_OK;
}

void UniscribeText::ReorderLines() {
    std::size_t start = 0;
    while (start < runs_.size()) {
        std::size_t end = start + 1;
        while (end < runs_.size() && !runs_[end].softBreakBefore && !runs_[end].hardBreakBefore) ++end;
        if (end - start > 1) {
            std::vector<BYTE> levels;
            // Levels 0, 1, 1, 0 give the visual order 0, 2, 1, 3: the two right-to-left runs swap
            // places.
            for (std::size_t k = start; k < end; ++k) levels.push_back(runs_[k].analysis.s.uBidiLevel);
            std::vector<int> visualToLogical, logicalToVisual;
            if (ScriptLayout(levels, visualToLogical, logicalToVisual) == S_OK) {
                bool soft = runs_[start].softBreakBefore;
                bool hard = runs_[start].hardBreakBefore;
                std::vector<UniscribeRun> line;
                for (int logical : visualToLogical)
                    line.push_back(std::move(runs_[start + std::size_t(logical)]));
                // The run that held the flags may now sit inside the line, where they would look
                // like another line start.
                for (auto& run : line) run.softBreakBefore = run.hardBreakBefore = false;
                // The flags mark the start of a line for whoever walks the runs in order.
                line.front().softBreakBefore = soft;
                line.front().hardBreakBefore = hard;
                // The line goes back into the same slots, so the positions of later lines do not
                // shift.
                std::move(line.begin(), line.end(), runs_.begin() + std::ptrdiff_t(start));
            }
        }
        start = end;
    }
}
