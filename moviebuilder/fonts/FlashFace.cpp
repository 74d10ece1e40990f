/*
 * Turns texts into the 16-bit codes of one embedded font and collects the glyphs behind those
 * codes on the way. AddText first widens the style with fallback faces, then takes either a
 * per-character path or the Uniscribe path; both build a key per glyph and hand it to CodeOf. Only
 * CodeOf appends to the glyph list and its two index maps, so a key met in an earlier text gives
 * the same code in later ones. Codes therefore stay fixed once given out.
 */
#include "moviebuilder/fonts/FlashFace.h"

#include "content/TextFonts.h"
#include "support/Exceptions.h"
#include "support/Format.h"

namespace {

GdiPath OutlineOf(const text::FontInstance& font, std::uint32_t glyph, LONG dx, LONG dy) {
    QPainterPath outline = font.GlyphOutline(glyph);
    // A painter path's y axis points down while dy counts upwards, hence the minus: dy = 5 moves a
    // mark from y = 0 to y = -5.
    outline.translate(dx, -dy);
    GdiPath path;
    path.GetFromPath(outline);
    return path;
}

}  // namespace

bool IsBoldWeight(LONG weight) {
    return weight >= FW_BOLD;
}

FlashFace::FlashFace(const FontProps& props, const FontFamilyTable& table)
    : table_(table), faceName_(props.face), bold_(props.bold), italic_(props.italic) {
    const FontFamilyEntry* entry = table.FindEntry(props.face);
    if (!entry)
        throw verbose_exception(FormatString(L"The font \"%s\" is not available", props.face.c_str()),
                                VEX_WHERE("FlashFace::FlashFace"));
    style_ = MakeFaceStyle(props, kFaceCellHeight, table);
    if (!style_)
        throw verbose_exception(FormatString(L"The font \"%s\" is not available", props.face.c_str()),
                                VEX_WHERE("FlashFace::FlashFace"));
    coverage_ = style_->Coverage();
}

// Size, colour and alignment are not compared, so texts that differ only in those share one face
// and its glyphs.
bool FlashFace::Matches(const FontProps& props) const {
    return props.face == faceName_ && props.bold == bold_ && props.italic == italic_;
}

// The maps hold indices because glyphs_ may move its elements as it grows; for the same reason the
// returned pointer holds only until a later AddText adds a glyph.
const FaceGlyph* FlashFace::FindCode(std::uint16_t code) const {
    auto it = byCode_.find(code);
    return it == byCode_.end() ? nullptr : &glyphs_[it->second];
}

const TEXTMETRICW& FlashFace::Metrics() const {
    return style_->Font()->Metrics();
}

const LOGFONTW& FlashFace::LogFont() const {
    return style_->Font()->LogFont();
}

void FlashFace::AddText(std::wstring& text, int width, bool rightToLeft) {
    if (text.empty()) return;
    // Has to run before either path below, as both take their glyphs from the style it extends.
    AddFallbackFaces(text);
    // S_FALSE, the answer for a simple text, is a success code too, so the test is for S_OK itself
    // and not SUCCEEDED.
    if (ScriptIsComplex(text, SIC_COMPLEX) == S_OK)
        AddComplexText(text, width, rightToLeft);
    else
        AddSimpleText(text);
}

void FlashFace::AddFallbackFaces(std::wstring_view text) {
    ::AddFallbackFaces(*style_, coverage_, table_, text);
}

std::uint16_t FlashFace::NextPrivateCode() {
    // A literal private-use character in a text may already hold a code of this range: with U+E000
    // taken, the first code given out is 0xE001.
    while (nextPrivateCode_ <= kLastPrivateCode && byCode_.count(std::uint16_t(nextPrivateCode_)))
        ++nextPrivateCode_;
    if (nextPrivateCode_ > kLastPrivateCode)
        throw verbose_exception(
            FormatString(L"The texts in the font \"%s\" need more glyphs than a movie font holds",
                         faceName_.c_str()),
            VEX_WHERE("FlashFace::NextPrivateCode"));
    return std::uint16_t(nextPrivateCode_++);
}

template <class Draw>
std::uint16_t FlashFace::CodeOf(const FaceGlyph::Key& key, char32_t preferred, Draw draw) {
    if (auto it = byKey_.find(key); it != byKey_.end()) return glyphs_[it->second].code;
    FaceGlyph glyph;
    glyph.key = key;
    // 0 means no preference. A "b" from a fallback font differs in its key from the face's own
    // "b"; if that one already holds 0x62, the new glyph gets a private code.
    const bool usable = preferred != 0 && preferred <= 0xFFFF && !byCode_.count(std::uint16_t(preferred));
    glyph.code = usable ? std::uint16_t(preferred) : NextPrivateCode();
    // Both the private code and the outline are made before the maps change, so an exception from
    // either leaves no entry pointing past the end of glyphs_.
    glyph.outline = draw();
    byCode_.emplace(glyph.code, glyphs_.size());
    byKey_.emplace(key, glyphs_.size());
    glyphs_.push_back(std::move(glyph));
    return glyphs_.back().code;
}

void FlashFace::AddSimpleText(std::wstring& text) {
    const std::vector<SimpleGlyph> glyphs = SimpleTextGlyphs(*style_, text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const SimpleGlyph& g = glyphs[i];
        if (!g.style) continue;
        const char32_t c = char32_t(text[i]);
        const text::FontInstance& font = *g.style->Font();
        FaceGlyph::Key key;
        // The id is the character, not g.glyph, which serves only for drawing; shaped stays false,
        // so it cannot equal a shaper glyph of the same number.
        key.id = std::uint32_t(c);
        key.advance = g.advance;
        key.font = &font;
        text[i] = wchar_t(CodeOf(key, c, [&] { return OutlineOf(font, g.glyph, 0, 0); }));
    }
}

void FlashFace::AddComplexText(std::wstring& text, int width, bool rightToLeft) {
    UniscribeText layout(text);
    SCRIPT_STATE state;
    state.uBidiLevel = rightToLeft ? 1 : 0;
    layout.Itemize(&control_, state, style_.get());
    const HRESULT hr = layout.Shape(width);
    if (hr != S_OK)
        throw verbose_exception(
            FormatString(L"The text could not be laid out in the font \"%s\" (error %08x)", faceName_.c_str(),
                         unsigned(hr)),
            VEX_WHERE("FlashFace::AddText"));
    // Built apart from the input, since shaping may yield more or fewer glyphs than there are
    // characters.
    std::wstring out;
    for (const UniscribeRun& run : layout.Runs()) {
        if (run.hardBreakBefore || run.softBreakBefore) out.push_back(L'\n');
        // The first character of each glyph's cluster.
        std::vector<char32_t> firstChar(run.glyphs.size(), 0);
        std::vector<bool> known(run.glyphs.size(), false);
        // Where two characters share a cluster, as in a ligature, the first one names the glyph. A
        // glyph no character points to stays unknown and takes a private code.
        for (std::size_t i = 0; i < run.clusters.size() && i < run.text.size(); ++i) {
            const std::size_t g = run.clusters[i];
            if (g < known.size() && !known[g]) {
                known[g] = true;
                firstChar[g] = char32_t(run.text[i]);
            }
        }
        const text::FontInstance& font = *run.style->Font();
        for (std::size_t g = 0; g < run.glyphs.size(); ++g) {
            FaceGlyph::Key key;
            key.shaped = true;
            key.id = run.glyphs[g];
            key.advance = g < run.advances.size() ? run.advances[g] : 0;
            if (g < run.offsets.size()) {
                key.dx = run.offsets[g].du;
                key.dy = run.offsets[g].dv;
            }
            key.font = &font;
            // Codes 31 and below are the field's own (line feed) or none.
            const char32_t preferred = known[g] && firstChar[g] > 31 ? firstChar[g] : 0;
            out.push_back(
                wchar_t(CodeOf(key, preferred, [&] { return OutlineOf(font, key.id, key.dx, key.dy); })));
        }
    }
    text = std::move(out);
}
