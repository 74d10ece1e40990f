#pragma once
// A text box's text field as the movie writes it, and the lines the movie's players make of
// its text: the one measure the editor's drawing, the movie's line count and the field
// itself share, so that every output breaks a box's lines where the editor shows them.

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

// Twips between a field's bounds and its text on every side, in every player of the movie.
constexpr int kFieldGutter = 40;

// Where a box's field puts its text, in twips from the box's top-left corner.
struct TextBoxField {
    int fontHeight = 0;       // the field's font height: its line cell
    int left = 0, right = 0;  // the room the text takes across (the bounds less the gutters)
    int height = 0;           // the box's height; the block of lines is centred in it

    int Room() const { return right - left; }
    friend bool operator==(const TextBoxField&, const TextBoxField&) = default;
};

// The movie's text height in whole pixels for a size in 1/480 of the frame's height.
int MovieTextHeight(int size, int frameHeightTwips);

// The room in pixels of the fonts the movie measures its glyphs with (their 128-pixel
// cell): where the movie wraps a text of complex scripts before its field gets it.
int FaceUnitsRoom(const TextBoxField& field);

// How far a tab takes a line at pen position x (twips from the line's start): to the next
// stop of a field without stops of its own, every 720 twips.
double FieldTabAdvance(double x);

// A paragraph's line, as offsets [begin, end).
using FieldLine = std::pair<std::size_t, std::size_t>;

// The lines a word-wrapping field makes of one paragraph (a text without line breaks) in a
// room of that many twips: a line ends after the last space before the first character that
// would pass the room, or at that character when no space comes before it on the line (a
// word wider than the room is cut); spaces themselves never pass it, and every line takes
// at least one character. advance(i, x) is the width of character i with the pen at x,
// both in twips. An empty paragraph is one empty line.
template <class Advance>
std::vector<FieldLine> FieldLines(std::wstring_view paragraph, double room, Advance advance) {
    std::vector<FieldLine> lines;
    std::size_t start = 0;
    do {
        double x = 0;
        std::size_t afterSpace = start;
        std::size_t i = start;
        for (; i < paragraph.size(); ++i) {
            const double w = advance(i, x);
            if (paragraph[i] != L' ' && x + w > room && i > start) break;
            if (paragraph[i] == L' ') afterSpace = i + 1;
            x += w;
        }
        const std::size_t end = i < paragraph.size() && afterSpace > start ? afterSpace : i;
        lines.emplace_back(start, end);
        start = end;
    } while (start < paragraph.size());
    return lines;
}
