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
#include "content/TAGTextBox.h"
#include "content/TextBoxLayout.h"
#include "content/TextBoxLayoutCache.h"
#include "document/core/TextVariables.h"
#include "support/Exceptions.h"

namespace {

struct BoxGeometry {
    RECT box{};
    QPointF centre;
    QRectF layout;
    int cellHeight = 0;
};

BoxGeometry GeometryOf(const TAGTextBox& box, const RECT& area) {
    BoxGeometry g;
    g.box = box.GetPixelRect(area);
    const double unit = double(area.bottom - area.top) / 480.0;
    const int margin = int(std::trunc(unit * box.margin + 0.5));
    g.centre = QPointF((double(g.box.left) + g.box.right) / 2, (double(g.box.top) + g.box.bottom) / 2);
    g.layout = QRectF(QPointF(g.box.left + margin, g.box.top), QPointF(g.box.right - margin, g.box.bottom));
    g.cellHeight = int(std::trunc(unit * box.font.size + 0.5));
    return g;
}

std::shared_ptr<const TextBoxLayout> LayoutOf(const TAGTextBox& box, const BoxGeometry& g,
                                              const std::wstring& text) {
    return SharedTextBoxLayout(box.font, g.cellHeight, g.layout, text);
}

// What of the box the painter's clip lets through, in the box's turned coordinates, and the
// margin (two device pixels) within which a glyph may still reach it; nothing when the
// painter draws everywhere.
std::pair<std::optional<QRectF>, double> VisiblePart(const QPainter& painter, const QTransform& turn) {
    if (!painter.hasClipping()) return {};
    const QTransform toDevice = turn * painter.deviceTransform();
    const double scale = std::min(std::hypot(toDevice.m11(), toDevice.m12()), std::hypot(toDevice.m21(), toDevice.m22()));
    bool invertible = false;
    const QTransform fromLogical = turn.inverted(&invertible);
    if (!invertible || !(scale > 1e-6)) return {};
    return {fromLogical.mapRect(painter.clipBoundingRect()), 2 / scale + 1};
}

QColor TextColour(COLORREF c, int alpha) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF), alpha);
}

void DrawBox(const TAGTextBox& box, QPainter& painter, const RECT& area, const TextVariableSlide* slide,
             int start, int end) {
    const BoxGeometry g = GeometryOf(box, area);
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
    const auto [visible, margin] = VisiblePart(painter, turn);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(turn, true);
    box.background.Draw(painter, g.box);
    painter.setPen(Qt::NoPen);
    if (start != end && !slide) {
        const auto& rects = layout.CharacterRects();
        QPainterPath selection;
        for (int i = std::max(0, std::min(start, end)); i < std::max(start, end) && i < int(rects.size());
             ++i)
            selection.addRect(rects[std::size_t(i)]);
        painter.fillPath(selection, QColor::fromRgba(0xBEFFFFFFu));
        painter.fillPath(selection, QBrush(QColor::fromRgba(0xBE000000u), Qt::Dense4Pattern));
    }
    if (box.font.dropShadow) {
        const QColor shadow = QColor::fromRgba(0x60000000u);
        painter.fillPath(layout.Outline(QPointF(1, 1), visible, margin), shadow);
        painter.fillPath(layout.Outline(QPointF(2, 2), visible, margin), shadow);
    }
    painter.fillPath(layout.Outline(QPointF(), visible, margin), TextColour(box.font.colour, 254));
    painter.restore();
}

}  // namespace

void TAGTextBox::Draw(QPainter& painter, const RECT& area, const TextVariableSlide* slide) const {
    DrawBox(*this, painter, area, slide, 0, 0);
}

void TAGTextBox::DrawWithSelection(QPainter& painter, const RECT& area, int start, int end) const {
    DrawBox(*this, painter, area, nullptr, start, end);
}

std::vector<QRectF> TAGTextBox::MeasureCharacters(const RECT& area) const {
    const BoxGeometry g = GeometryOf(*this, area);
    const QRectF probe = LayoutOf(*this, g, L"\u200A ")->CharacterRects()[0];
    const auto layout = LayoutOf(*this, g, text);
    std::vector<QRectF> rects;
    rects.reserve(text.size() + 1);
    for (const QRectF& r : layout->CharacterRects()) {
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
    const QPointF p = RotationAbout(g.centre, rotation).inverted().map(QPointF(x, y));
    const std::vector<QRectF> rects = MeasureCharacters(area);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const QRectF& r = rects[i];
        if (r.left() <= p.x() && p.x() < r.right() && r.top() <= p.y() && p.y() < r.bottom()) return int(i);
    }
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
    const QRectF& r = rects[std::size_t(std::clamp(index, 0, int(rects.size()) - 1))];
    const double x = IsRightToLeftAt(index) ? r.right() : r.left();
    const double height = std::round(double(area.bottom - area.top) / 480.0 * font.size);
    const QTransform turn = RotationAbout(g.centre, rotation);
    const QPointF top = turn.map(QPointF(x, r.top()));
    const QPointF bottom = turn.map(QPointF(x, r.top() + height));
    return {POINT{LONG(std::lround(top.x())), LONG(std::lround(top.y()))},
            POINT{LONG(std::lround(bottom.x())), LONG(std::lround(bottom.y()))}};
}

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
