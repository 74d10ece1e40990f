#pragma once
// The navigation index as previews show it: the strip's background, grey squares where the
// thumbnails go and the two scroll arrows, laid out as the movie lays out its index.

#include <utility>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/FrameAndMatte.h"

// The two scroll arrows (before and after the viewport) cut from the program's arrow
// picture and tinted by the colour (0x00BBGGRR), 32-bit with straight alpha.
std::pair<WinBitmap, WinBitmap> MakeIndexArrowPictures(COLORREF colour, bool horizontal);

// The strip of the frame's index settings drawn into a 24- or 32-bit picture of the movie's
// size, inside the frame (the margins play no part), laid out for 500 entries so that it
// shows its full lanes and its arrows.
void DrawIndexPreview(const FrameAndMatte& frame, WinBitmap& picture);
