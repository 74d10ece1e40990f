#pragma once
// The fonts a movie embeds: one FlashFace per face name, bold and italic, the texts handed
// to them before they are placed, the text fields that show them and, when the movie is
// saved, every face's glyphs written into its font definition.

#include <memory>
#include <string>
#include <vector>

#include "content/FontProps.h"
#include "moviebuilder/fonts/FlashFace.h"
#include "swf/Movie.h"

namespace swf {
class FTagDefineEditText;
}

// The font a text field of the movie uses.
struct MovieFont {
    FlashFace* face = nullptr;
    int height = 0;  // pixels
    COLORREF colour = 0;
    bool dropShadow = false;
};

// The font definition of a face: its name, bold from weight 700 up, italic, and the metrics
// of the 128-pixel font in 1,024-unit em coordinates.
swf::FTagDefineFont2* DefineFaceFont(swf::FMovie& movie, const LOGFONTW& font, const TEXTMETRICW& metrics);

class MovieFonts {
  public:
    // Takes the installed fonts in the movie's fallback order (MakeTextFontTable).
    explicit MovieFonts(swf::FMovie& movie);
    // An explicit table (tests).
    MovieFonts(swf::FMovie& movie, FontFamilyTable table);
    ~MovieFonts();

    // A face for the font unless one matches; a face missing from the installed fonts
    // throws verbose_exception "The font \"%s\" is not available".
    void AddFace(const FontProps& props);
    // The matching face; "Flash Typeface not found" when none was added.
    FlashFace& GetFace(const FontProps& props);
    // Makes the face embed the text's glyphs and rewrites the text into movie codes.
    // width: the line width in units where the font is props.size high (complex texts
    // wrap there); rightToLeft: the paragraph direction of complex texts.
    void AddFaceText(int width, const FontProps& props, std::wstring& text, bool rightToLeft);
    // The face, the text height in pixels for a frame of that height (sizes count in 1/480
    // of it), the colour and the drop-shadow flag.
    MovieFont GetMovieFont(const FontProps& props, int frameHeightTwips);
    // A read-only, unselectable field drawn with the face's outlines (twips), followed by
    // its advanced anti-aliasing settings.
    swf::FTagDefineEditText* DefineEditText(const MovieFont& font, const std::string& variable, int left,
                                            int top, int right, int bottom);
    // DefineEditText with the font's alignment (left, centre, right).
    swf::FTagDefineEditText* DefineTextField(const FontProps& props, int frameHeightTwips,
                                             const std::string& variable, int left, int top, int right,
                                             int bottom);
    // Writes every face's glyphs into its font definition; once, before the movie is written.
    void FinishFonts();

    const FontFamilyTable& Table() const { return table_; }
    const std::vector<std::unique_ptr<FlashFace>>& Faces() const { return faces_; }

  private:
    swf::FMovie& movie_;
    FontFamilyTable table_;
    std::vector<std::unique_ptr<FlashFace>> faces_;
    bool finished_ = false;
};
