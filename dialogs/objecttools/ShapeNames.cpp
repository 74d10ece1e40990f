/*
 * Finds a spoken name for a font's cell, trying the character's Unicode name first and the glyph's
 * own name second. Cells reached through a symbol character map skip the first step, since their
 * codes stand for shapes and not for characters.
 */
#include "dialogs/objecttools/ShapeNames.h"

#include "dialogs/objecttools/CharDescriptionTable.h"
#include "dialogs/objecttools/DlgUnicode.h"
#include "platform/resources/ProgramResources.h"

namespace {

// The program's Unicode names, read once, when a text font's cell is first named.
const CharDescriptionTable& UnicodeNames() {
    // When the resource is not found the table stays empty, and the lookup then falls through to
    // glyph names.
    static const CharDescriptionTable table = [] {
        CharDescriptionTable names;
        if (auto bytes = resources::FindResourceBytes(L"RCZ", DlgUnicode::kNameTableId))
            names.LoadBlock(bytes->data(), bytes->size());
        return names;
    }();
    return table;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSmall(char c) {
    return c >= 'a' && c <= 'z';
}

}  // namespace

QString GlyphNameInWords(const std::string& name) {
    // For ".notdef" the stem is empty, so the letter count below rejects it.
    const std::string stem = name.substr(0, name.find('.'));
    int letters = 0;
    for (char c : stem) {
        if (IsLetter(c))
            ++letters;
        else if (c != '_')
            return {};
    }
    if (letters < 3) return {};
    QString words;
    bool wordStart = true;
    for (std::size_t i = 0; i < stem.size(); ++i) {
        const char c = stem[i];
        if (c == '_') {
            wordStart = true;
            continue;
        }
        // Only a small letter before a capital splits, so a run of capitals stays together:
        // "FivePointStar" gives three words, "ABCStar" one.
        if (i > 0 && !IsSmall(c) && IsSmall(stem[i - 1])) wordStart = true;
        if (wordStart && !words.isEmpty()) words += QLatin1Char(' ');
        words += wordStart ? QChar(QLatin1Char(c)).toUpper() : QChar(QLatin1Char(c));
        wordStart = false;
    }
    return words;
}

QString ShapeCellName(const HFONT& font, std::uint16_t code) {
    if (!font) return {};
    const std::uint32_t glyph = font->GlyphOf(code);
    // Glyph 0 is the font's missing glyph, so the cell shows no character of its own.
    if (glyph == 0) return {};
    // A symbol character map gives the byte codes at U+F000 up: such a code is no character.
    const bool symbol = code < 0x100 && font->GlyphOf(0xF000 + char32_t(code)) == glyph;
    if (!symbol) {
        const std::string name = UnicodeNames().Lookup(code);
        if (!name.empty()) return QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    return GlyphNameInWords(font->GlyphName(glyph));
}
