// The text box on slides and in the editor: drawing, character geometry, hit test, caret.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include "content/ObjectDrawing.h"
#include "content/Rounding.h"
#include "content/TAGTextBox.h"
#include "content/TextBoxFill.h"
#include "content/TextBoxLayout.h"
#include "content/TextBoxLayoutCache.h"
#include "showcore/TextVariables.h"
#include "support/Exceptions.h"

namespace {

// The box in pixels of the area beside its text field in twips of the movie; scale leads from the
// second to the first, and the rotation is in neither.
struct BoxGeometry {
    RECT box{};
    QPointF centre;
    TextBoxField field;  // the box's field in the movie
    double scale = 0;    // pixels of the area per twip of the movie
};

// Lines break in movie twips and are merely scaled to the screen. With a slide 480 pixels high the
// movie is 9600 twips high, so an area 720 pixels high gives a scale of 720 / 9600 = 0.075.
BoxGeometry GeometryOf(const TAGTextBox& box, const RECT& area) {
    BoxGeometry g;
    g.box = box.GetPixelRect(area);
    g.centre = QPointF((double(g.box.left) + g.box.right) / 2, (double(g.box.top) + g.box.bottom) / 2);
    // The text is laid out as the movie of the slide lays it out, then drawn at the area's
    // size: at any zoom its lines break where the movie's do.
    const double width = double(area.right) - area.left, height = double(area.bottom) - area.top;
    SIZE slide = box.SlideSize();
    if (slide.cx <= 0 || slide.cy <= 0) {
        // Without a slide size, the area is divided by the drawing scale: 960 x 720 at 1.5 gives
        // 640 x 480. A scale that is not finite or not above 1e-6 counts as 1, which keeps the
        // division from blowing up.
        const double scale = box.background.fill.scale;
        const double s = std::isfinite(scale) && scale > 1e-6 ? scale : 1.0;
        slide = SIZE{TruncClamp(std::round(width / s)), TruncClamp(std::round(height / s))};
    }
    // Twenty twips to the pixel; the product is taken in 64 bits so that a huge slide size cannot
    // overflow before it is clamped.
    const RECT movie{0, 0, ClampLong(std::int64_t(slide.cx) * 20), ClampLong(std::int64_t(slide.cy) * 20)};
    g.field = box.MovieField(movie, movie.bottom);
    g.scale = movie.bottom > 0 ? height / movie.bottom : 0;
    return g;
}

// The layout is in unturned area pixels; callers apply the rotation themselves. Keep the returned
// pointer for as long as a reference into the layout is in use.
std::shared_ptr<const TextBoxLayout> LayoutOf(const TAGTextBox& box, const BoxGeometry& g,
                                              const std::wstring& text) {
    return SharedTextBoxLayout(box.font, g.field, QPointF(g.box.left, g.box.top), g.scale, text,
                               box.rightToLeft);
}

// Positions are compared exactly and fonts by pointer, so any doubt counts as a change and merely
// enlarges the repainted area.
bool SameGlyph(const TextLayoutGlyph& a, const TextLayoutGlyph& b) {
    return a.font == b.font && a.glyph == b.glyph && a.x == b.x && a.y == b.y;
}

// The characters' rectangles the selection hatches; nothing without a selection.
QRectF SelectionBounds(const TextBoxLayout& layout, int start, int end) {
    QRectF bounds;
    const auto& rects = layout.CharacterRects();
    // The range is half-open and may run backwards: start 5 and end 2 cover characters 2 to 4.
    // Indexes outside the text are skipped.
    for (int i = std::max(0, std::min(start, end)); i < std::max(start, end) && i < int(rects.size()); ++i)
        bounds |= rects[std::size_t(i)];
    return bounds;
}

// A COLORREF holds red in its lowest byte, then green, then blue.
QColor TextColour(COLORREF c, int alpha) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF), alpha);
}

// Paints from back to front: background, selection, shadow, text.
void DrawBox(const TAGTextBox& box, QPainter& painter, const RECT& area, const TextVariableSlide* slide,
             int start, int end) {
    const BoxGeometry g = GeometryOf(box, area);
    // The variables are expanded in a copy, so the box keeps its tokens.
    std::wstring text = box.text;
    if (slide) {
        try {
            ExpandTextVariables(text, *slide);
        } catch (const std::truntime_error&) {
            // Without a document the tokens are shown as they are.
        }
    }
    const auto shared = LayoutOf(box, g, text);
    const TextBoxLayout& layout = *shared;
    const QTransform turn = RotationAbout(g.centre, box.rotation);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(turn, true);
    box.background.Draw(painter, g.box);
    painter.setPen(Qt::NoPen);
    // Selection indexes count characters of the unexpanded text, so they fit the layout's
    // rectangles only when no slide was given.
    if (start != end && !slide) {
        const auto& rects = layout.CharacterRects();
        QPainterPath selection;
        for (int i = std::max(0, std::min(start, end)); i < std::max(start, end) && i < int(rects.size());
             ++i)
            selection.addRect(rects[std::size_t(i)]);
        painter.fillPath(selection, QColor::fromRgba(0xBEFFFFFFu));
        painter.fillPath(selection, QBrush(QColor::fromRgba(0xBE000000u), Qt::Dense4Pattern));
    }
    std::vector<GlyphFill> fills;
    if (box.font.dropShadow) {
        const QColor shadow = QColor::fromRgba(0x60000000u);
        fills.push_back({QPointF(1, 1), shadow});
        fills.push_back({QPointF(2, 2), shadow});
    }
    // The fills are painted in order, so the text colour has to come after the shadows.
    fills.push_back({QPointF(), TextColour(box.font.colour, 254)});
    // FillGlyphs applies the turn itself; without this restore the text would be turned twice.
    painter.restore();
    FillGlyphs(painter, layout, turn, fills);
}

}  // namespace

void TAGTextBox::Draw(QPainter& painter, const RECT& area, const TextVariableSlide* slide) const {
    DrawBox(*this, painter, area, slide, 0, 0);
}

void TAGTextBox::DrawWithSelection(QPainter& painter, const RECT& area, int start, int end) const {
    DrawBox(*this, painter, area, nullptr, start, end);
}

// Returns one rectangle per character plus one for the position after the last, so the result is
// never empty and index text.size() is valid. The rectangles are unturned.
std::vector<QRectF> TAGTextBox::MeasureCharacters(const RECT& area) const {
    const BoxGeometry g = GeometryOf(*this, area);
    // The hair space lends its width to positions that have none of their own, and its place to an
    // empty text.
    const QRectF probe = LayoutOf(*this, g, L"\u200A ")->CharacterRects()[0];
    const auto layout = LayoutOf(*this, g, text);
    std::vector<QRectF> rects;
    rects.reserve(text.size() + 1);
    for (const QRectF& r : layout->CharacterRects()) {
        // A character without width, such as a line break, gets a narrow rectangle right of its
        // predecessor, so that it can be hit: after one ending at 50, with a probe 3 wide, it
        // spans 50 to 53.
        if (r.width() == 0 && !rects.empty()) {
            const QRectF& previous = rects.back();
            rects.emplace_back(previous.right(), previous.top(), probe.width(), previous.height());
        } else {
            rects.push_back(r);
        }
    }
    if (rects.empty()) {
        rects.push_back(probe);
    } else {
        const QRectF last = rects.back();
        rects.emplace_back(last.right(), last.top(), probe.width(), last.height());
    }
    return rects;
}

int TAGTextBox::HitTestCharacter(const RECT& area, int x, int y) const {
    const BoxGeometry g = GeometryOf(*this, area);
    // The point is turned back instead of turning each rectangle, so the tests below can compare
    // plain edges.
    const QPointF p = RotationAbout(g.centre, rotation).inverted().map(QPointF(x, y));
    const std::vector<QRectF> rects = MeasureCharacters(area);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const QRectF& r = rects[i];
        // Left and top edges belong to the rectangle, right and bottom ones do not, so a point on
        // a shared edge hits one neighbour.
        if (r.left() <= p.x() && p.x() < r.right() && r.top() <= p.y() && p.y() < r.bottom()) return int(i);
    }
    // Outside all rectangles the closest centre wins, and the first one on a tie.
    double best = 1000000;
    int nearest = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const QPointF d = rects[i].center() - p;
        const double distance = std::hypot(d.x(), d.y());
        if (distance < best) {
            best = distance;
            nearest = int(i);
        }
    }
    const int length = int(text.size());
    if (nearest == length - 1 && p.x() > rects.back().right()) return length;
    return nearest;
}

std::array<POINT, 2> TAGTextBox::GetCaretLine(const RECT& area, int index) const {
    const BoxGeometry g = GeometryOf(*this, area);
    const std::vector<QRectF> rects = MeasureCharacters(area);
    // An index out of range goes to the nearest end; there is at least one rectangle, so the
    // clamp's bounds are in order.
    const QRectF& r = rects[std::size_t(std::clamp(index, 0, int(rects.size()) - 1))];
    const double x = IsRightToLeftAt(index) ? r.right() : r.left();
    // The font size is in 1/480 of the area's height: size 24 in an area 720 high makes a caret 36
    // pixels long.
    const double height = std::round(double(area.bottom - area.top) / 480.0 * font.size);
    const QTransform turn = RotationAbout(g.centre, rotation);
    const QPointF top = turn.map(QPointF(x, r.top()));
    const QPointF bottom = turn.map(QPointF(x, r.top() + height));
    return {POINT{LONG(std::lround(top.x())), LONG(std::lround(top.y()))},
            POINT{LONG(std::lround(bottom.x())), LONG(std::lround(bottom.y()))}};
}

// Finds what to repaint after an edit by comparing the two layouts' glyphs. Both are made with the
// box's present geometry and font, so only the text and the selection may differ between the
// states.
QRect TAGTextBox::ChangedDrawing(const RECT& area, const std::wstring& before, int startBefore, int endBefore,
                                 int start, int end) const {
    const BoxGeometry g = GeometryOf(*this, area);
    const auto old = LayoutOf(*this, g, before);
    const auto now = LayoutOf(*this, g, text);
    const auto& a = old->Glyphs();
    const auto& b = now->Glyphs();
    QRectF changed;
    std::size_t prefix = 0, suffix = 0;
    if (old->LineCount() != now->LineCount()) {
        // The block is centred vertically: every line moved.
        changed = QRectF(QPointF(g.box.left, g.box.top), QPointF(g.box.right, g.box.bottom));
    } else {
        while (prefix < a.size() && prefix < b.size() && SameGlyph(a[prefix], b[prefix])) ++prefix;
        // The suffix stops where the prefix ended, so no glyph is counted twice: from "aa" to
        // "aaa", left-aligned, the prefix takes two and just the third glyph is new.
        while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
               SameGlyph(a[a.size() - 1 - suffix], b[b.size() - 1 - suffix]))
            ++suffix;
    }
    // A pixel no changed glyph reaches is covered by the same outlines before and after.
    for (std::size_t i = prefix; i + suffix < a.size(); ++i) changed |= old->GlyphInk(i);
    // When the line count differs, prefix and suffix are still 0, so all glyphs are added and text
    // reaching beyond the box is covered too.
    for (std::size_t i = prefix; i + suffix < b.size(); ++i) changed |= now->GlyphInk(i);
    // The old hatching has to be erased and the new one drawn, even where no glyph changed.
    if (startBefore != endBefore) changed |= SelectionBounds(*old, startBefore, endBefore);
    if (start != end) changed |= SelectionBounds(*now, start, end);
    // Tested before the margins are added, which would turn an empty result into a small
    // rectangle.
    if (changed.isEmpty()) return {};
    // The shadow lies 2 pixels down and right; antialiasing reaches into the next pixel.
    changed.adjust(0, 0, 2, 2);
    // The shadow's offset turns with the box, so it was added before the turn; this last margin is
    // in upright pixels and follows it.
    return RotationAbout(g.centre, rotation).mapRect(changed).toAlignedRect().adjusted(-2, -2, 2, 2);
}

// The last character above U+0020 up to the index decides, while spaces and control characters
// keep the direction. After a Hebrew letter a space is still right-to-left, but a digit switches
// back. An empty text or a negative index gives false.
bool TAGTextBox::IsRightToLeftAt(int index) const {
    bool rightToLeft = false;
    const int last = std::min(index, int(text.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        const wchar_t c = text[std::size_t(i)];
        if (c >= 0x0590 && c <= 0x076D)
            rightToLeft = true;
        else if (c > 0x0020)
            rightToLeft = false;
    }
    return rightToLeft;
}
