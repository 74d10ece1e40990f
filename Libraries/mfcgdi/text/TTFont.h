#pragma once
// TrueType fonts made from a face name, height, weight and italic flag, with the capture of
// one character's outline as a path.

#include <string>

#include "Libraries/mfcgdi/text/GdiPath.h"
#include "platform/text/Font.h"

// The class library's font object: owns a font handle (shared by copies of the handle).
class CFont {
  public:
    virtual ~CFont() = default;
    bool CreateFontIndirect(const LOGFONTW& lf);
    void Attach(HFONT font) { font_ = std::move(font); }
    HFONT Detach() { return std::exchange(font_, nullptr); }
    void DeleteObject() { font_.reset(); }
    bool GetLogFont(LOGFONTW& out) const { return GetObjectW(font_, out); }
    const HFONT& Handle() const { return font_; }
    explicit operator bool() const { return font_ != nullptr; }

  protected:
    HFONT font_;
};

class CTTFont : public CFont {
  public:
    CTTFont() = default;
    // weight 0 means normal (400) and 1 bold (700); other values are used as they are.
    CTTFont(const std::wstring& face, LONG height, LONG weight, bool italic) {
        Create(face, height, weight, italic);
    }
    bool Create(const std::wstring& face, LONG height, LONG weight, bool italic);
    // The outline of one character drawn at (0, 0) with its cell's top at y = 0, in pixels.
    // False (path unchanged) when the outline is empty, as for a space.
    bool GetTextOutline(GdiPath& path, wchar_t character) const;
};

// target becomes a new font with source's description.
void CopyFont(CFont& target, const CFont& source);
