#pragma once
// The --title text of pics2swf: a DefineFont3 font with the glyphs of the text, taken from
// the installed font through QtGui (outlines as paths, advances in 1/64 pixel), and a
// read-only text field that shows the text with it. Needs a QGuiApplication.

#include <cstdint>
#include <string>

namespace swf {
class FMovie;
}

struct Title {
    std::uint16_t fieldId = 0;
    std::wstring family;  // the font family actually used
};

// pixelSize is the em height on the stage and width the field's width, in pixels. Throws
// std::runtime_error when no font can be opened or the text has characters beyond U+FFFF.
Title AddTitle(swf::FMovie& movie, const std::wstring& text, const std::wstring& family, int pixelSize,
               int width);
