#include "platform/swfplayer/render/FocusOverlay.h"

#include <algorithm>

#include "platform/swfplayer/display/TextLayout.h"
#include "platform/swfplayer/render/Renderer.h"

namespace swfplayer {

namespace {

constexpr double kGutter = 40;  // twips between a field's border and its text

QTransform WorldOf(const DisplayObject& object) {
    QTransform world = object.matrix;
    int guard = 0;
    for (const DisplayObject* p = object.parent; p && guard < 256; p = p->parent, ++guard)
        world = world * p->matrix;
    return world;
}

// The caret's line in the field's twips: at the end of what its line shows before it (the
// line's width shared out evenly between its characters).
QLineF CaretLine(const EditTextObject& field) {
    const EditTextLayout& layout = field.Layout();
    const auto caret =
        static_cast<std::size_t>(std::clamp(field.selection.caret, 0, static_cast<int>(field.Text().size())));
    if (layout.lines.empty()) {
        const double x = field.bounds.left() + kGutter;
        const double top = field.bounds.top() + kGutter;
        return QLineF(x, top, x, top + 240);
    }
    const TextLine* line = &layout.lines.back();
    for (const TextLine& l : layout.lines)
        if (caret >= l.begin && caret <= l.end) {
            line = &l;
            break;
        }
    const std::size_t count = line->end > line->begin ? line->end - line->begin : 0;
    const double share =
        count ? double(std::min(caret, line->end) - std::min(caret, line->begin)) / double(count) : 0;
    const double x = line->left + line->width * share;
    return QLineF(x + 10, line->top, x + 10, line->top + line->height);
}

}  // namespace

void DrawFocus(QPainter& p, Renderer& renderer, const QTransform& stage, const DisplayObject& focused,
               bool rectangle) {
    const QTransform world = WorldOf(focused) * stage;
    p.save();
    if (focused.type == ObjectType::EditText) {
        const auto& field = static_cast<const EditTextObject&>(focused);
        if (field.selection.Empty()) {
            p.setTransform(world);
            p.setPen(QPen(QColor(QRgb(field.newFormat.color.value_or(0))),
                          0));  // one pixel wide whatever the scale
            p.drawLine(CaretLine(field));
        }
    } else if (rectangle) {
        const QRectF box = renderer.Bounds(focused, WorldOf(focused)).adjusted(-20, -20, 20, 20);
        p.setTransform(stage);
        p.setPen(QPen(QColor(255, 255, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
    }
    p.restore();
}

}  // namespace swfplayer
