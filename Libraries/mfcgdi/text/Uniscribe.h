#pragma once
// Text layout for the movie's embedded fonts: a text is split into lines and script runs,
// each run gets a font that covers its characters (the style's own or one of its fallback
// faces), is shaped and placed, lines are wrapped at a maximum width and the runs of each
// line are put into visual order. Widths and advances are pixels of the style's font.

#include <memory>
#include <string>
#include <vector>

#include "Libraries/mfcgdi/text/UnicodeRanges.h"
#include "platform/text/ScriptLayout.h"

// A font with its shaping cache, the Unicode subsets it covers and its fallback faces.
class UniscribeStyle {
  public:
    // A new font of the face; coverage from the installed font of that full name (zero
    // when there is none, so every run tries the fallbacks).
    UniscribeStyle(LONG height, LONG weight, bool italic, bool underline, const std::wstring& face);
    // An existing font; coverage as given.
    UniscribeStyle(HFONT font, const UnicodeRangeSet& coverage);
    virtual ~UniscribeStyle() = default;
    UniscribeStyle(const UniscribeStyle&) = delete;
    UniscribeStyle& operator=(const UniscribeStyle&) = delete;

    // Appends a fallback of the same height, weight, italic and underline in another face.
    UniscribeStyle* AddStyle(const std::wstring& face);

    const HFONT& Font() const { return font_; }
    void SetFont(HFONT font) { font_ = std::move(font); }
    const UnicodeRangeSet& Coverage() const { return coverage_; }
    void SetCoverage(const UnicodeRangeSet& coverage) { coverage_ = coverage; }
    SCRIPT_CACHE& Cache() { return cache_; }
    const std::vector<std::unique_ptr<UniscribeStyle>>& Fallbacks() const { return fallbacks_; }

    // The coverage of the installed font whose full name is face (zero when missing).
    static UnicodeRangeSet CoverageOfFace(const std::wstring& face);

  private:
    HFONT font_;
    SCRIPT_CACHE cache_;
    UnicodeRangeSet coverage_;
    std::vector<std::unique_ptr<UniscribeStyle>> fallbacks_;
};

// One glyph as handed to the movie builder.
struct UniscribeGlyph {
    WORD glyph = 0;
    int advance = 0;  // pixels
    int offsetX = 0;
    int offsetY = 0;
    std::uint32_t analysis = 0;  // the run's packed analysis word
    UniscribeStyle* style = nullptr;
};

// One script run of one line.
struct UniscribeRun {
    bool softBreakBefore = false;  // starts a line made by wrapping
    bool hardBreakBefore = false;  // starts a line after a line break of the text
    std::wstring text;
    // Where the run's characters start in the text (the space that stands for an empty
    // line starts where the line does, and has no character there).
    std::size_t start = 0;
    SCRIPT_ANALYSIS analysis;
    UniscribeStyle* style = nullptr;  // not owned
    std::vector<WORD> glyphs;
    std::vector<WORD> clusters;  // per character, its first glyph
    std::vector<SCRIPT_VISATTR> visAttrs;
    std::vector<int> advances;
    std::vector<GOFFSET> offsets;
    ABC extent;

    int Width() const { return extent.abcA + int(extent.abcB) + extent.abcC; }

    // Chooses the font, shapes and places; returns the failure of the shaper, if any.
    HRESULT Shape();
    // Cuts the run where it reaches width, at a break opportunity, keeping spaces on this
    // line; with forced, at least one cluster stays. The cut-off characters go to
    // remainder (same analysis and style). Returns false when nothing could be measured.
    bool SplitToWidth(int width, bool forced, UniscribeRun& remainder);
    void GetGlyphs(std::vector<UniscribeGlyph>& out) const;
};

class UniscribeText {
  public:
    explicit UniscribeText(std::wstring text = {}) : text_(std::move(text)) {}

    // Splits the text into lines (CR, LF or CR LF) and script runs, all in style.
    void Itemize(const SCRIPT_CONTROL* control, const SCRIPT_STATE& state, UniscribeStyle* style);
    // Shapes every run, wraps lines at maxWidth pixels (0: no wrapping) and puts each
    // line's runs into visual order. Stops at the first run that fails to shape and
    // returns its failure (the runs are then left in text order).
    HRESULT Shape(int maxWidth);

    const std::wstring& Text() const { return text_; }
    std::vector<UniscribeRun>& Runs() { return runs_; }
    const std::vector<UniscribeRun>& Runs() const { return runs_; }

  private:
    void ReorderLines();

    std::wstring text_;
    std::vector<UniscribeRun> runs_;
};
