#pragma once
// Where a field's characters stand, for the caret and for selecting with the mouse: the
// edges between the characters of a laid-out line, the character boundary nearest a point,
// the caret's line at a boundary, and the word around a character.

#include <QLineF>
#include <QPointF>
#include <string>
#include <utility>
#include <vector>

namespace swfplayer {

class EditTextObject;
struct TextLine;

// The x of each boundary between the line's characters (their count + 1 values, the field's
// twips before scrolling): the line's laid-out width shared out in proportion to each
// character's advance in its format's font.
std::vector<double> CharacterEdges(const EditTextObject& field, const TextLine& line);
// The character boundary nearest a point in the field's own twips as shown (its scrolling
// applied): on the line under it (the first or last line above or below the text).
int CharacterAt(const EditTextObject& field, QPointF local);
// The caret before the character at index, in the field's own twips as shown.
QLineF CaretLineAt(const EditTextObject& field, int index);
// The word touching the character boundary at index: the run of letters, digits and '_'
// on either side of it, or else the one character after it; [begin, end).
std::pair<int, int> WordAt(const std::wstring& text, int index);

}  // namespace swfplayer
