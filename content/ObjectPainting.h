#pragma once
// The objects drawn onto pictures by the layers above that cannot see their classes' drawing
// themselves: slide list icons and the show preview. Each object is drawn from a copy scaled
// for the drawing (the objects themselves are not changed); one that fails is left out.

#include "platform/Win32Types.h"

class CDC;
class TagObjectList;
class TandGObj;
class TextVariableSlide;
class WinBitmap;

// Draws the objects in list order into the picture, clipped to clip, inside drawRect at
// the scale (drawing height / 480), without a slide. Safe on worker threads when the
// objects are the worker's own copies: navigation buttons then show their stand-in.
void DrawObjectsOnPicture(WinBitmap& picture, const RECT& clip, const RECT& drawRect, double scale,
                          const TagObjectList& objects);

// Draws one object on a device context in the area (pixels), scaled by the area's height,
// for the slide (null: text variables stay as typed). The painter's state is kept.
void DrawObjectOnDC(const TandGObj& object, CDC& dc, const RECT& area, const TextVariableSlide* slide);
