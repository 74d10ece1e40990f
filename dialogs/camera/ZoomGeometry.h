#pragma once
// The zoom editor's arithmetic between the zoom record and the frame over a picture of
// w x h pixels, and between magnification and slider position (100 % + 4 % a step).

#include "document/SlideMovement.h"
#include "platform/Win32Types.h"

namespace zoom_geometry {

// v + 0.5 truncated toward zero.
int Round(double value);
// Slider position of a magnification: truncate((m x 100 - 100) x 0.25).
int SliderPosition(float magnification);
// (100 + 4p) / 100.
double SliderMagnification(int position);
// The frame of that slider position around the record's centre, not yet fitted.
RECT FrameFor(int w, int h, int position, int centreX, int centreY);
// Magnification and centre taken back from a frame.
void RecordFromFrame(const RECT& frame, int w, int h, ZoomProps& zoom);
// The smallest frame: a fifth of the picture.
inline int MinimumSide(int side) { return Round(side / 5.0); }

}  // namespace zoom_geometry
