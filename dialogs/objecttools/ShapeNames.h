#pragma once
// What a screen reader calls a cell of the shape chooser. A symbol font's cell (a code the
// font reaches only through its symbol character map, as the program's own shapes are) is
// named by its glyph's name in words: "FivePointStar" says "Five Point Star". A text font's
// cell is named by the character's Unicode name ("Latin Capital Letter A"), else by its
// glyph's. A cell neither names is left to its code.

#include <cstdint>
#include <string>

#include <QString>

#include "platform/text/Font.h"

// Empty when nothing names the cell (or there is no font).
QString ShapeCellName(const HFONT& font, std::uint16_t code);

// A glyph name as words in title case: a suffix after '.' dropped, words split at '_' and
// where a capital follows a small letter. Empty for a name of fewer than three letters or
// one with anything but letters and '_' (".notdef", "uni2665", "g12", "a1"): those name no
// shape.
QString GlyphNameInWords(const std::string& name);
