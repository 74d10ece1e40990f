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

// The caret's line in the field's twips: after the text of its line up to it.
QLineF CaretLine(const EditTextObject& field) {
    const EditTextCharacter& c = field.Field();
    const int caret = std::clamp(field.selection.caret, 0, static_cast<int>(field.text.size()));
    const std::wstring before = field.text.substr(0, static_cast<std::size_t>(caret));
    const auto lineStart = before.rfind(L'\r');
    const int line = static_cast<int>(std::count(before.begin(), before.end(), L'\r'));
    const std::wstring onLine = lineStart == std::wstring::npos ? before : before.substr(lineStart + 1);
    double x = c.bounds.left() + kGutter + c.leftMargin;
    if (!onLine.empty()) {
        QRectF drawn;
        for (const TextRun& run : LayoutEditText(field.runtime.GetMovie(), c, onLine))
            drawn = drawn.united(run.path.boundingRect());
        if (!drawn.isEmpty()) x = drawn.right();
    }
    const double top = c.bounds.top() + kGutter + line * (c.height + c.leading);
    return QLineF(x + 10, top, x + 10, top + c.height);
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
            p.setPen(QPen(field.Field().color, 0));  // one pixel wide whatever the scale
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
