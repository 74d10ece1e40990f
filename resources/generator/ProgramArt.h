#pragma once
// Shared pieces of the program's brand artwork: the landscape print its pictures show and
// the orange play badge, drawn onto any canvas in a frame of their own.

#include "resources/generator/Canvas.h"

namespace resgen {

// The brand colours.
Rgba BrandInk();     // deep teal of the word mark and the logo bands
Rgba BrandOrange();  // the play badge

// A photographic print centred at `centre`, turned by `angle` radians (clockwise on
// screen), `width` x `height` pixels with a white border and a soft shadow; `scene` picks
// one of three landscapes.
void DrawPrint(Canvas& canvas, Point centre, double width, double height, double angle, int scene);
// The play badge: an orange disc in a white ring with a white triangle.
void DrawPlayBadge(Canvas& canvas, Point centre, double radius);

}  // namespace resgen
