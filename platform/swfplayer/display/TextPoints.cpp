/*
 * Converts between points in a text field and character indices, for placing a caret and picking
 * words. CharacterEdges is the shared step: it spreads a line's laid-out width over its characters
 * by relative weight, so the edges agree with the layout at both ends of the visible text.
 * CharacterAt adds the scroll to a point and looks for the nearest edge, while CaretLineAt takes
 * an edge and subtracts the scroll again. Both read the lines from the field's Layout(). WordAt
 * works on the plain string alone.
 */
#include "platform/swfplayer/display/TextPoints.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cwctype>
#include <optional>

#include "platform/swfplayer/display/DisplayObject.h"
#include "platform/swfplayer/display/TextLayout.h"

namespace swfplayer {

namespace {

constexpr double kGutter = 40;  // twips between a field's border and its text

// Characters' advances in proportion to the others of their line: the device stand-in of
// their format's font at a fixed size (embedded fonts are near enough for placing a caret).
// The font is made again only where the format changes.
class Weights {
  public:
    double Of(const TextFormat& format, wchar_t c) {
        // Without a font database the layout measures in an average face: so does this.
        if (!QGuiApplication::instance()) return c == L' ' ? 25 : 50;
        // Formats are compared by address, so a run of characters sharing one TextFormat object
        // builds its font once.
        if (&format != format_) {
            format_ = &format;
            std::wstring family = format.font.value_or(L"Times New Roman");
            for (wchar_t& ch : family) ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
            QFont font(QStringLiteral("Liberation Sans"));
            if (family == L"_serif" || family == L"times new roman" || family == L"times" ||
                family == L"georgia")
                font.setFamily(QStringLiteral("Liberation Serif"));
            else if (family == L"_typewriter" || family == L"courier new" || family == L"courier")
                font.setFamily(QStringLiteral("Liberation Mono"));
            font.setPixelSize(100);
            font.setBold(format.bold.value_or(false));
            font.setItalic(format.italic.value_or(false));
            metrics_.emplace(font);
            // Letter spacing is brought to the 100 pixel measuring font: 3 at size 12 becomes 25.
            // The lower bound on the size keeps a size of 0 from dividing by zero.
            spacing_ = format.letterSpacing.value_or(0) * 100 / std::max(1.0, format.size.value_or(12));
        }
        // At least 1, so strongly negative spacing cannot make the edges run backwards.
        return std::max(1.0, metrics_->horizontalAdvance(QChar(static_cast<char16_t>(c))) + spacing_);
    }

  private:
    const TextFormat* format_ = nullptr;
    std::optional<QFontMetricsF> metrics_;
    double spacing_ = 0;
};

// How far the field's text is scrolled: the first line shown moves to the top.
QPointF ScrollOf(const EditTextObject& field) {
    const auto& lines = field.Layout().lines;
    // scroll counts lines from 1; values below that show the first line, and one past the last
    // line gives no vertical shift.
    const auto first = static_cast<std::size_t>(std::max(1, field.scroll) - 1);
    const double dy = first < lines.size() && !lines.empty() ? lines[first].top - lines.front().top : 0;
    return QPointF(field.hscroll * 20, dy);
}

// An index equal to a line's end still belongs to that line, so where one line ends at 5 and the
// next begins at 5, index 5 gives the earlier one. An index that no line holds gives the last
// line; null means there are no lines.
const TextLine* LineOf(const EditTextObject& field, int index) {
    const auto& lines = field.Layout().lines;
    if (lines.empty()) return nullptr;
    const auto at = static_cast<std::size_t>(std::max(index, 0));
    for (const TextLine& l : lines)
        if (at >= l.begin && at <= l.end) return &l;
    return &lines.back();
}

}  // namespace

// Returns one edge more than the characters measured, in unscrolled twips: edge i is the left side
// of character begin + i, and the last is the right side of the final one. An empty line gives
// just its left.
std::vector<double> CharacterEdges(const EditTextObject& field, const TextLine& line) {
    const std::wstring& text = field.Text();
    const std::size_t end = std::min(line.end, text.size());
    std::vector<double> edges{line.left};
    if (end <= line.begin) return edges;
    Weights measure;
    std::vector<double> weights;
    for (std::size_t i = line.begin; i < end; ++i)
        weights.push_back(measure.Of(field.content.At(i), field.password ? L'*' : text[i]));
    // Spaces at the end of the line lie past its laid-out width: as wide as they would be.
    std::size_t shown = weights.size();
    while (shown > 0 && text[line.begin + shown - 1] == L' ') --shown;
    double total = 0;
    for (std::size_t i = 0; i < shown; ++i) total += weights[i];
    const double scale = total > 0 ? line.width / total : 0;
    // A line of spaces only has no scale to borrow, so the format's size supplies one: 1.2 twips
    // per unit at size 12.
    const double fallback = scale > 0 ? scale : field.content.At(line.begin).size.value_or(12) * 20 / 200.0;
    double x = line.left;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        x += weights[i] * (i < shown ? scale : fallback);
        edges.push_back(x);
    }
    return edges;
}

int CharacterAt(const EditTextObject& field, QPointF local) {
    const auto& lines = field.Layout().lines;
    if (lines.empty()) return 0;
    const QPointF p = local + ScrollOf(field);
    // Points below the lines, or in a gap between them, keep this last line.
    const TextLine* line = &lines.back();
    if (p.y() < lines.front().top) line = &lines.front();
    for (const TextLine& l : lines)
        if (p.y() >= l.top && p.y() < l.top + l.height) {
            line = &l;
            break;
        }
    const std::vector<double> edges = CharacterEdges(field, *line);
    std::size_t best = 0;
    // The strict comparison leaves a tie with the earlier edge. With edges 0, 200 and 400, an x of
    // 130 gives the second, the position after the first character.
    for (std::size_t i = 1; i < edges.size(); ++i)
        if (std::abs(edges[i] - p.x()) < std::abs(edges[best] - p.x())) best = i;
    return static_cast<int>(line->begin + best);
}

QLineF CaretLineAt(const EditTextObject& field, int index) {
    const TextLine* line = LineOf(field, index);
    if (!line) {
        const double x = field.bounds.left() + kGutter, top = field.bounds.top() + kGutter;
        return QLineF(x, top, x, top + field.newFormat.size.value_or(12) * 20);
    }
    const std::vector<double> edges = CharacterEdges(field, *line);
    const auto at = static_cast<std::size_t>(std::max(index, 0));
    // Clamped to the line's edges, which are never empty, so an index past the text puts the caret
    // after the last character.
    const std::size_t i = std::min(at > line->begin ? at - line->begin : 0, edges.size() - 1);
    const QPointF scroll = ScrollOf(field);
    const double x = edges[i] - scroll.x(), top = line->top - scroll.y();
    return QLineF(x, top, x, top + line->height);
}

// Returns a half-open range around index, which is first clamped to the text. In "ab, cd", index 2
// touches the word before it and gives {0, 2}; index 3 touches none and gives {3, 4}. At the end
// of a text without a word there, the range is empty.
std::pair<int, int> WordAt(const std::wstring& text, int index) {
    const int n = static_cast<int>(text.size());
    const int at = std::clamp(index, 0, n);
    auto wordy = [&](int i) {
        const wchar_t c = text[static_cast<std::size_t>(i)];
        return std::iswalnum(static_cast<wint_t>(c)) || c == L'_';
    };
    int begin = at, end = at;
    while (begin > 0 && wordy(begin - 1)) --begin;
    while (end < n && wordy(end)) ++end;
    if (begin == end && end < n) ++end;  // between two others: the one after
    return {begin, end};
}

}  // namespace swfplayer
