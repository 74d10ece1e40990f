#pragma once
// Where display objects are and what they cover, as Flash Player reckons it for scripts:
// the matrix to the stage, bounds summed box by box up the tree, the shapes under a point
// (masks and scroll rectangles cutting them), and what an object masks. Twips throughout.

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include "platform/swfplayer/display/DisplayObject.h"

namespace swfplayer {

// The matrix from the object's space to its stage's.
QTransform WorldOf(const DisplayObject& object);

// The object's bounds in its own space: each child's box carried through its matrix and
// joined (a scroll rectangle changes nothing). With strokes false the lines' widths are
// left out. Null when the object draws nothing.
QRectF LocalBounds(const DisplayObject& object, bool strokes = true);

// Whether a stage point lies on what the object draws (fills, and lines as wide as they
// are drawn; a text's box), within the masks scripts set and scroll rectangles; hidden
// objects and what mask layers hide count, as in Flash.
bool HitsShape(const DisplayObject& object, QPointF stage);

// The mask a script set on the object, null when none or gone.
const DisplayObject* MaskOf(const DisplayObject& object);
// Whether the object is a mask a script set on an object that is still there.
bool IsMask(const DisplayObject& object);

// The shape of the object's drawing, null when nothing is drawn.
inline const Shape* DrawnShape(const DisplayObject& object) {
    if (object.type != ObjectType::Sprite) return nullptr;
    const auto& drawing = static_cast<const Clip&>(object).drawing;
    return drawing ? drawing->GetShape() : nullptr;
}

}  // namespace swfplayer
