#pragma once
// One embedded font of a movie: a face name with bold and italic, drawn at a cell height of
// 128 pixels. Every text of the movie in that font passes through AddText, which records
// the glyphs the text needs (taken from fallback faces where the face's own font lacks a
// Unicode subset) and rewrites the text into the codes the movie's font uses for them.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Libraries/mfcgdi/text/FontFamilyTable.h"
#include "Libraries/mfcgdi/text/GdiPath.h"
#include "Libraries/mfcgdi/text/Uniscribe.h"
#include "content/FontProps.h"
#include "content/TextFonts.h"

namespace swf {
class FTagDefineFont2;
}

struct FaceGlyph {
    // The character (simple texts) or the shaper's glyph (complex texts) with its advance,
    // mark offset and the font it is drawn from: equal keys share one glyph.
    struct Key {
        bool shaped = false;
        std::uint32_t id = 0;
        int advance = 0;  // pixels of the 128-pixel font
        LONG dx = 0, dy = 0;
        const text::FontInstance* font = nullptr;
        auto operator<=>(const Key&) const = default;
    };
    Key key;
    std::uint16_t code = 0;  // the character code the movie uses
    GdiPath outline;         // pixels of the 128-pixel font, baseline at y = 0
    bool HasOutline() const { return !outline.points.empty(); }
};

class FlashFace {
  public:
    // The face must be in the table (Windows face names find their stand-ins); else
    // verbose_exception "The font \"<face>\" is not available".
    FlashFace(const FontProps& props, const FontFamilyTable& table);
    FlashFace(const FlashFace&) = delete;
    FlashFace& operator=(const FlashFace&) = delete;

    bool Matches(const FontProps& props) const;

    // Adds the glyphs of the text and rewrites it into movie codes. width: the line width
    // in pixels of the 128-pixel font for complex texts (0: lines are not wrapped), which
    // come back with a line feed between their laid-out lines, in display order.
    void AddText(std::wstring& text, int width, bool rightToLeft);

    const std::wstring& FaceName() const { return faceName_; }
    bool Bold() const { return bold_; }
    bool Italic() const { return italic_; }
    const TEXTMETRICW& Metrics() const;
    const LOGFONTW& LogFont() const;
    const UnicodeRangeSet& Coverage() const { return coverage_; }
    const UniscribeStyle& Style() const { return *style_; }
    const std::vector<FaceGlyph>& Glyphs() const { return glyphs_; }
    // The glyph the movie shows for a code, or null.
    const FaceGlyph* FindCode(std::uint16_t code) const;

    // The movie's font definition of this face (owned by the movie).
    swf::FTagDefineFont2* definition = nullptr;

    // The first private-use code; later ones count up to kLastPrivateCode.
    static constexpr std::uint16_t kFirstPrivateCode = 0xE000;
    static constexpr std::uint16_t kLastPrivateCode = 0xF8FF;

  private:
    // Adds sub-styles for the Unicode subsets the text needs and the face lacks: each time
    // the first font of the table that covers any of them.
    void AddFallbackFaces(std::wstring_view text);
    void AddSimpleText(std::wstring& text);
    void AddComplexText(std::wstring& text, int width, bool rightToLeft);
    // The glyph's code: an equal glyph's, else a new glyph with the preferred code (or a
    // private code when that is taken or not a character) whose outline comes from draw.
    template <class Draw>
    std::uint16_t CodeOf(const FaceGlyph::Key& key, char32_t preferred, Draw draw);
    std::uint16_t NextPrivateCode();

    const FontFamilyTable& table_;
    std::unique_ptr<UniscribeStyle> style_;
    SCRIPT_CONTROL control_;
    std::vector<FaceGlyph> glyphs_;
    std::map<FaceGlyph::Key, std::size_t> byKey_;
    std::map<std::uint16_t, std::size_t> byCode_;
    std::uint32_t nextPrivateCode_ = kFirstPrivateCode;
    UnicodeRangeSet coverage_;
    std::wstring faceName_;
    bool bold_ = false;
    bool italic_ = false;
};

// What the movie's font definition says of a font: bold from weight 700 up.
bool IsBoldWeight(LONG weight);
