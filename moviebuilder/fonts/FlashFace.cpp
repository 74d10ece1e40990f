#include "moviebuilder/fonts/FlashFace.h"

#include "Libraries/mfcgdi/text/TTFont.h"
#include "content/TextFonts.h"
#include "support/Exceptions.h"
#include "support/Format.h"

namespace {

// The code unit whose range stands for the character: a character beyond the Basic
// Multilingual Plane counts as its high surrogate.
std::uint32_t RangeUnit(char32_t c) {
    return c > 0xFFFF ? 0xD800u + ((std::uint32_t(c) - 0x10000u) >> 10) : std::uint32_t(c);
}

int RangeBit(char32_t c) {
    const UnicodeRange* range = FindUnicodeRange(RangeUnit(c));
    return range ? int(range->bit) : -1;
}

GdiPath OutlineOf(const text::FontInstance& font, std::uint32_t glyph, LONG dx, LONG dy) {
    QPainterPath outline = font.GlyphOutline(glyph);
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
    CTTFont font;
    if (!font.Create(props.face, kFaceCellHeight, props.bold ? 1 : 0, props.italic))
        throw verbose_exception(FormatString(L"The font \"%s\" is not available", props.face.c_str()),
                                VEX_WHERE("FlashFace::FlashFace"));
    coverage_.words = entry->fsUsb;
    style_ = std::make_unique<UniscribeStyle>(font.Handle(), coverage_);
}

bool FlashFace::Matches(const FontProps& props) const {
    return props.face == faceName_ && props.bold == bold_ && props.italic == italic_;
}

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
    AddFallbackFaces(text);
    if (ScriptIsComplex(text, SIC_COMPLEX) == S_OK)
        AddComplexText(text, width, rightToLeft);
    else
        AddSimpleText(text);
}

void FlashFace::AddFallbackFaces(std::wstring_view text) {
    ::AddFallbackFaces(*style_, coverage_, table_, text);
}

std::uint16_t FlashFace::NextPrivateCode() {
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
    const bool usable = preferred != 0 && preferred <= 0xFFFF && !byCode_.count(std::uint16_t(preferred));
    glyph.code = usable ? std::uint16_t(preferred) : NextPrivateCode();
    glyph.outline = draw();
    byCode_.emplace(glyph.code, glyphs_.size());
    byKey_.emplace(key, glyphs_.size());
    glyphs_.push_back(std::move(glyph));
    return glyphs_.back().code;
}

void FlashFace::AddSimpleText(std::wstring& text) {
    const UniscribeStyle* current = style_.get();
    for (wchar_t& unit : text) {
        const char32_t c = char32_t(unit);
        // Line breaks are the field's, not glyphs.
        if (c == L'\n' || c == L'\r') continue;
        const int bit = RangeBit(c);
        if (bit >= 0 && !current->Coverage().Has(bit)) {
            for (const auto& fallback : style_->Fallbacks()) {
                if (fallback->Coverage().Has(bit)) {
                    current = fallback.get();
                    break;
                }
            }
        }
        const text::FontInstance& font = *current->Font();
        const std::uint32_t glyph = font.GlyphOf(c);
        FaceGlyph::Key key;
        key.id = std::uint32_t(c);
        key.advance = int(std::lround(font.GlyphAdvance64(glyph) / 64.0));
        key.font = &font;
        unit = wchar_t(CodeOf(key, c, [&] { return OutlineOf(font, glyph, 0, 0); }));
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
    std::wstring out;
    for (const UniscribeRun& run : layout.Runs()) {
        if (run.hardBreakBefore || run.softBreakBefore) out.push_back(L'\n');
        // The first character of each glyph's cluster.
        std::vector<char32_t> firstChar(run.glyphs.size(), 0);
        std::vector<bool> known(run.glyphs.size(), false);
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
