#include "platform/swfplayer/render/FocusOverlay.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "platform/swfplayer/display/TextLayout.h"
#include "platform/swfplayer/display/TextPoints.h"
#include "platform/swfplayer/render/Renderer.h"

namespace swfplayer {

namespace {

// The object's matrix to the stage, through its parents' matrices.
QTransform MatrixToStage(const DisplayObject& object) {
    QTransform world = object.matrix;
    int guard = 0;
    for (const DisplayObject* p = ParentOf(object); p && guard < 256; p = ParentOf(*p), ++guard)
        world = world * p->matrix;
    return world;
}

// The selection's boxes in the field's twips as shown, one a line it crosses.
std::vector<QRectF> SelectionBoxes(const EditTextObject& field) {
    std::vector<QRectF> boxes;
    const int n = static_cast<int>(field.Text().size());
    const int begin = std::clamp(field.selection.Begin(), 0, n),
              end = std::clamp(field.selection.End(), 0, n);
    for (const TextLine& line : field.Layout().lines) {
        const int from = std::max(begin, static_cast<int>(line.begin));
        const int to = std::min(end, static_cast<int>(line.end));
        if (from >= to) continue;
        const QLineF a = CaretLineAt(field, from), b = CaretLineAt(field, to);
        boxes.emplace_back(QPointF(a.x1(), a.y1()), QPointF(b.x1(), a.y2()));
    }
    return boxes;
}

}  // namespace

void DrawFocus(QPainter& p, Renderer& renderer, const QTransform& stage, const DisplayObject& focused,
               bool rectangle) {
    p.save();
    if (focused.type == ObjectType::EditText) {
        const auto& field = static_cast<const EditTextObject&>(focused);
        // Where the field's text was drawn: a cached clip it lies in sits at whole pixels.
        p.setTransform(renderer.DrawnWorld(focused, stage));
        if (!field.selection.Empty()) {
            // Selected text shows inverted: white on black over a white field.
            p.setCompositionMode(QPainter::CompositionMode_Difference);
            const QRectF inside = field.bounds;
            for (const QRectF& box : SelectionBoxes(field)) p.fillRect(box & inside, Qt::white);
        } else if (field.editable) {
            p.setPen(QPen(QColor(QRgb(field.newFormat.color.value_or(0))),
                          0));  // one pixel wide whatever the scale
            p.drawLine(CaretLineAt(field, field.selection.caret).translated(10, 0));
        }
    } else if (rectangle) {
        // Three pixels of yellow just inside the object's bounds on the stage, where they
        // fall (a turned object's bounds end between pixels). Flash covers a pixel row in
        // fifteenths: a horizontal edge between pixels lands on the nearest fifteenth.
        QRectF box = stage.mapRect(renderer.Bounds(focused, MatrixToStage(focused)));
        const auto rows = [](qreal y) { return std::round(y * 15) / 15; };
        box.setTop(rows(box.top()));
        box.setBottom(rows(box.bottom()));
        QPainterPath band;
        band.setFillRule(Qt::OddEvenFill);
        band.addRect(box);
        band.addRect(box.adjusted(3, 3, -3, -3));
        p.setTransform(QTransform());
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(band, QColor(255, 255, 0));
    }
    p.restore();
}

}  // namespace swfplayer
