#pragma once
// GDI fonts: a LOGFONTW describes a font, CreateFontIndirectW makes one. A font here is a
// font file opened at a pixel size, ready for shaping (HarfBuzz), metrics (FreeType) and
// outlines and drawing (QtGui's QRawFont on the same file, so glyph ids agree).
// Outlines and drawing need a QGuiApplication; shaping and metrics do not.
// Fonts are shared: the same LOGFONTW gives the same instance, from any thread, until the
// installed font set changes (text::FontSetChanged).

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <QPainterPath>
#include <QRawFont>

#include "platform/Win32Types.h"

struct hb_font_t;

constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_STROKE_PRECIS = 2;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
    LONG lfHeight = 0;  // < 0: character (em) height in pixels; > 0: cell height; 0: default
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;  // 0 = default (normal)
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    wchar_t lfFaceName[LF_FACESIZE] = {};
};

void SetFaceName(LOGFONTW& font, const std::wstring& face);  // cut to 31 characters

// The metrics GDI reports for a font, in pixels.
struct TEXTMETRICW {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
};

namespace text {

// One font: immutable once made (its outline cache aside); shared by every HFONT copy and
// across threads.
class FontInstance {
  public:
    // Throws std::runtime_error when no font file at all can be opened.
    explicit FontInstance(const LOGFONTW& logFont);
    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    const LOGFONTW& LogFont() const { return logFont_; }
    const std::string& File() const { return file_; }
    int FaceIndex() const { return faceIndex_; }
    const std::wstring& Family() const { return family_; }
    bool ExactFace() const { return exact_; }
    double EmPixels() const { return emPixels_; }
    const TEXTMETRICW& Metrics() const { return metrics_; }

    // HarfBuzz font scaled so that positions come in 1/64 pixel.
    hb_font_t* HbFont() const { return hbFont_; }
    // Glyph of a character; 0 when the font has none.
    std::uint32_t GlyphOf(char32_t c) const;
    // The glyph's name in the font ("heart", "uni2665"); empty when the font names none.
    std::string GlyphName(std::uint32_t glyph) const;
    // Horizontal advance of a glyph, in 1/64 pixel.
    std::int32_t GlyphAdvance64(std::uint32_t glyph) const;
    // Outline of a glyph in pixels, y down, baseline at y = 0, origin at x = 0. Loaded once
    // and kept; safe from any thread.
    QPainterPath GlyphOutline(std::uint32_t glyph) const;
    // The calling thread's raw font of this font's file at its em size: Qt's font engines
    // belong to the thread that made them, so each thread keeps its own few.
    QRawFont RawFont() const;

  private:
    LOGFONTW logFont_;
    std::string file_;
    int faceIndex_ = 0;
    std::wstring family_;
    bool exact_ = false;
    double emPixels_ = 16;
    TEXTMETRICW metrics_;
    hb_font_t* hbFont_ = nullptr;
    mutable std::mutex outlinesMutex_;
    mutable std::unordered_map<std::uint32_t, QPainterPath> outlines_;
};

// Forgets the shared fonts: fonts were added to or removed from the installed set, so a
// face name may now match another file.
void FontSetChanged();
// Counts the changes of the installed font set, for caches of what fonts made.
unsigned FontSetGeneration();

}  // namespace text

using HFONT = std::shared_ptr<const text::FontInstance>;

// A null handle when the font cannot be made. The same LOGFONTW gives the same shared
// instance while it stays among the most recently used fonts.
HFONT CreateFontIndirectW(const LOGFONTW& logFont);
HFONT CreateFontW(LONG height, LONG width, LONG escapement, LONG orientation, LONG weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, const wchar_t* face);
// The font's LOGFONTW, as GetObjectW gives it.
bool GetObjectW(const HFONT& font, LOGFONTW& out);
