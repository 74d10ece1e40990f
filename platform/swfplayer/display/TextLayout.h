#pragma once
// Lays out static and editable texts as filled outlines in the character's twips: the
// glyphs of the embedded font where the field uses one, the nearest installed font
// otherwise (which needs a QGuiApplication).

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/swfplayer/movie/Characters.h"

namespace swfplayer {

class Movie;
struct TextFormat;

struct TextRun {
    QPainterPath path;
    QColor color;
};

// A glyph of a static text where its record places it: drawn and hit from its font's own
// outline, never copied into one path of the text (a few kilobytes of records of 255 glyphs
// each, all of a font's largest outline, would make a path of hundreds of millions of
// elements).
struct StaticGlyph {
    const Shape* outline;  // the font's glyph
    QTransform at;         // glyph units to the text's twips
    QColor color;
};
// Visits the glyphs of text in order (one its font lacks is passed over) until visit returns
// false. Between glyphs it looks whether the work is to end (platform::Checkpoint).
void VisitStaticText(const Movie& movie, const TextCharacter& text,
                     const std::function<bool(const StaticGlyph&)>& visit);
// The path elements of the text's glyph outlines, each glyph counted where it is placed: what
// drawing or hitting it walks.
std::size_t StaticTextElements(const Movie& movie, const TextCharacter& text);
// A static text of more is not drawn, hit or used as a mask (said once in the log): a frame of
// it takes up to a second or so to draw at large sizes (and what takes longer, the frame's time
// ends); a long page of a font's most intricate glyphs takes a fifth of it.
inline constexpr std::size_t kMaxStaticTextElements = std::size_t(1) << 21;
// The text's glyph outlines as one path (for masks and hit areas), of a text within
// kMaxStaticTextElements: throws std::bad_alloc when the memory for it cannot be had.
QPainterPath StaticTextOutline(const Movie& movie, const TextCharacter& text);

// The symbol an img source names by its linkage name when the field can draw it (a shape or
// a bitmap), and its bounds in twips (empty when none).
const Character* ImageSymbol(const Movie& movie, const std::wstring& src);
QRectF ImageSymbolBounds(const Movie& movie, const std::wstring& src);
class EditTextObject;

// Twips between a field's edge and its text on every side.
inline constexpr float kTextGutter = 40;
// The characters of a field laid out; the rest of a longer text is not.
inline constexpr std::size_t kMaxShownChars = 100000;

// A line of a field's text: its characters, where it stands in the field's coordinates
// (twips, before scrolling) and its size.
struct TextLine {
    std::size_t begin = 0, end = 0;
    float top = 0, height = 0;  // height with the leading below
    float left = 0, width = 0;
    float ascent = 0, descent = 0;  // of the line's largest face
};

struct EditTextLayout {
    std::vector<TextRun> runs;  // in the field's coordinates, unscrolled
    std::vector<TextLine> lines;
    // Where each picture of the content stands (by its index in Images()).
    struct PlacedImage {
        std::size_t image;
        QRectF rect;
    };
    std::vector<PlacedImage> images;
    float textWidth = 0, textHeight = 0;  // twips
    // Glyphs of installed faces made for it (NewDeviceGlyphs), and their outlines.
    std::size_t glyphsMade = 0, outlinesMade = 0;
};

// Lays a field's formatted text out in its bounds: margins, indents, block indent, bullets,
// tab stops, alignment (justify too), letter spacing and leading, wrapped at spaces when
// the field wraps. Device fonts come from the installed stand-ins (Liberation Sans, Serif
// and Mono); embedded fonts from the movie.
EditTextLayout LayoutEditText(const Movie& movie, const EditTextObject& field);

// The glyphs text in an installed face of format (font, size, bold, italic) needs that this
// thread has not made: making one runs the face's hinting program (or finds a face for a
// character it lacks), far more work than measuring one made. make: they are taken as made
// from now on (a caller that has paid for them); a layout counts the glyphs it made.
std::size_t NewDeviceGlyphs(const TextFormat& format, std::wstring_view text, bool make);
// Making such a glyph, and its outline (made anew from the font's each time, as Qt keeps
// none; kept here while a thread's outlines hold 16 MB), in the scripts' action units, as
// they take at the largest sizes: some tens and some hundreds of microseconds.
inline constexpr std::uint64_t kGlyphUnits = 2000, kOutlineUnits = 10000;

}  // namespace swfplayer
