/*
 * These tests check the text that names a cell in a symbol or text font. The first goes through a
 * real font and a character code, the second feeds glyph names straight to the function that
 * splits them into words.
 */
#include "dialogs/objecttools/ShapeNames.h"

#include <gtest/gtest.h>

#include "resources/tests/SymbolFontSuite.h"

namespace {

HFONT Face(const wchar_t* name) {
    LOGFONTW logFont;
    logFont.lfHeight = 24;
    logFont.lfWeight = FW_NORMAL;
    SetFaceName(logFont, name);
    return CreateFontIndirectW(logFont);
}

class ShapeNames : public SymbolFontSuite {};

}  // namespace

TEST_F(ShapeNames, ACellIsNamedByWhatItShows) {
    struct Case {
        const wchar_t* face;
        char16_t code;
        const char* name;
    };
    const Case cases[] = {
        {L"Quorvane Symbols", u'!', "Oval"},
        {L"Quorvane Symbols", u',', "Five Point Star"},
        {L"Quorvane Symbols", u'4', "Rounded Rectangle Medium Corners"},
        {L"Quorvane Symbols", u'L', "Plaque"},
        {L"Quorvane Symbols", u'M', ""},  // not in the font
        {L"Liberation Sans", u'A', "Latin Capital Letter A"},
        {L"Liberation Sans", u'&', "Ampersand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << QString::fromWCharArray(c.face).toStdString() << " " << char(c.code));
        const HFONT font = Face(c.face);
        // Without the exact face a substitute font could supply the glyph, and the expected names
        // would mean nothing.
        ASSERT_TRUE(font && font->ExactFace());
        EXPECT_EQ(ShapeCellName(font, c.code).toStdString(), c.name);
    }
    // Having no font gives an empty name.
    EXPECT_EQ(ShapeCellName(nullptr, u'!'), QString());
}

TEST_F(ShapeNames, OnlyGlyphNamesMadeOfWordsNameAShape) {
    // A capital after a small letter starts a new word, an underscore separates words, and a
    // suffix after a dot is dropped, so "arrow_right.alt" becomes "Arrow Right". "ABCBlock" stays
    // whole. Code-like names such as "uni2665" and very short ones such as "ox" give an empty
    // result.
    const std::pair<const char*, const char*> cases[] = {
        {"FivePointStar", "Five Point Star"},
        {"heart", "Heart"},
        {"arrow_right.alt", "Arrow Right"},
        {"ABCBlock", "ABCBlock"},
        {".notdef", ""},
        {"uni2665", ""},
        {"g12", ""},
        {"a1", ""},
        {"ox", ""},
        {"", ""},
    };
    for (const auto& [glyph, words] : cases) EXPECT_EQ(GlyphNameInWords(glyph).toStdString(), words) << glyph;
}
