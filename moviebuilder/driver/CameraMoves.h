#pragma once
// The arithmetic of moving slides: where the picture stands at each frame of a pan, the
// matrix of a pan-and-zoom camera between two key frames, key-frame rectangles turned back
// into the unturned picture, and the border shapes drawn around a moving picture's window.

#include <memory>

#include "platform/wintypes.h"
#include "swf/Records.h"
#include "swf/Shape.h"

// Frames and steps (twips per frame) of a pan of n frames in `passes` passes over a picture
// of extent `extent` seen through a window of extent `window` along the pan's axis. Every
// pass but the last takes `frames`; the last takes `lastFrames`. A pass without frames has
// a step of 0.
struct PanPlan {
    int frames = 0;
    int lastFrames = 0;
    double step = 0;
    double lastStep = 0;
};
PanPlan PlanPan(int n, int passes, bool bounce, int extent, int window);

// The matrix of the picture at fraction t of a move from centre a (scale p) to centre b
// (scale q), bitmap twips, with the window's centre at g (sprite twips); the scale is never
// below minScale.
swf::FMatrix InterpolateCameraMatrix(POINT a, double t, double p, double q, POINT b, POINT g,
                                     double minScale);

// Turns a rectangle of a width x height picture clockwise by quarter turns (modulo 4).
void RotateRectQuarterTurns(RECT& rect, int width, int height, int turns);

// The bevel around a window (pixels) of the Cut Matte border and the bands of the White
// Border: new shapes, not yet in a movie.
std::unique_ptr<swf::FTagDefineShape> MakeCutMatteShape(const RECT& window);
std::unique_ptr<swf::FTagDefineShape> MakeWhiteBorderShape(const RECT& window);
