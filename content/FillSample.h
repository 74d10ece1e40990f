#pragma once
// A fill's picture shown as a sample: over the grey-and-white checkerboard (the program's
// bitmap 360, squares of 4 x 4 pixels), so that its transparent parts show as such.

#include "platform/wintypes.h"

class QPainter;
class WinBitmap;

// Fills the rectangle with the checkerboard, its squares starting at the rectangle's
// top-left corner, and blends the picture (32-bit, premultiplied, as FillProps renders it)
// over it, stretched to the rectangle. Other depths draw only the checkerboard; without the
// bitmap resource the picture is blended over what is already there.
void DrawOverCheckerboard(const WinBitmap& picture, const RECT& rect, QPainter& painter);
