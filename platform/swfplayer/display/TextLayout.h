#pragma once
// Lays out static and editable texts as filled outlines in the character's twips: the
// glyphs of the embedded font where the field uses one, the nearest installed font
// otherwise (which needs a QGuiApplication).

#include <QColor>
#include <QPainterPath>
#include <string>
#include <vector>

#include "platform/swfplayer/movie/Characters.h"

namespace swfplayer {

class Movie;

struct TextRun {
    QPainterPath path;
    QColor color;
};

std::vector<TextRun> LayoutStaticText(const Movie& movie, const TextCharacter& text);
std::vector<TextRun> LayoutEditText(const Movie& movie, const EditTextCharacter& field,
                                    const std::wstring& text);
// The text a field shows for HTML content: tags dropped, line breaks for <br> and </p>,
// the common entities decoded.
std::wstring PlainFromHtml(const std::wstring& html);

}  // namespace swfplayer
