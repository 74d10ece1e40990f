/*
 * Creates fonts from a description or from a few basic attributes, and captures single characters
 * as paths in cell coordinates.
 */
#include "Libraries/mfcgdi/text/TTFont.h"

bool CFont::CreateFontIndirect(const LOGFONTW& lf) {
    // The old handle is replaced even on failure, so a false return leaves this object without a
    // font.
    font_ = CreateFontIndirectW(lf);
    return font_ != nullptr;
}

bool CTTFont::Create(const std::wstring& face, LONG height, LONG weight, bool italic) {
    LONG w = weight == 0 ? FW_NORMAL : weight == 1 ? FW_BOLD : weight;
    font_ = CreateFontW(height, 0, 0, 0, w, italic ? 1 : 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, 0, 4,
                        face.c_str());
    return font_ != nullptr;
}

bool CTTFont::GetTextOutline(GdiPath& path, wchar_t character) const {
    if (!font_) return false;
    QPainterPath outline = font_->GlyphOutline(font_->GlyphOf(char32_t(character)));
    // Text drawn at (0, 0) has the top of its cell there, the baseline at the ascent.
    outline.translate(0, font_->Metrics().tmAscent);
    return path.GetFromPath(outline);
}

void CopyFont(CFont& target, const CFont& source) {
    LOGFONTW lf;
    // If the source has no readable description, the target keeps its font.
    if (source.GetLogFont(lf)) target.CreateFontIndirect(lf);
}
