#pragma once
// What shows the keyboard focus over a drawn frame: the caret of a focused input field, the
// selection of a focused field (its text inverted), and the yellow rectangle around a
// button or clip that the keyboard focused.

#include <QPainter>

#include "platform/swfplayer/display/DisplayObject.h"

namespace swfplayer {

class Renderer;

// stage: the stage-twips-to-view mapping the frame was drawn with. rectangle: draw the
// focus rectangle (for a button or clip; a field shows its caret).
void DrawFocus(QPainter& p, Renderer& renderer, const QTransform& stage, const DisplayObject& focused,
               bool rectangle);

}  // namespace swfplayer
