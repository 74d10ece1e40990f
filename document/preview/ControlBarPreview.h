#pragma once
// The control bar as the show previews draw it: a simplified picture of the movie's bar
// (the bar itself for the Bar style, then one button per shown control) made from the
// program's button relief picture (JPEG 435) and icon strip (PNG 463).

#include "Libraries/mfcgdi/WinBitmap.h"
#include "document/ShowProperties.h"

// The base cell of a style and position (pixels at a 960-pixel-high movie) before the size
// factor: width, height and the step from one button to the next.
struct PreviewButtonCell {
    int width = 0;
    int height = 0;
    int step = 0;
};
PreviewButtonCell GetPreviewButtonCell(const ControlBarSettings& settings);

// The flag bits set among bits 1 to 8, less one (-1 when none is set).
int CountButtonGaps(const ControlBarSettings& settings);

// The 256 x 256 grey tiles of the button relief picture: the left one for square-cornered
// buttons and the bar, the right one for round buttons. Loaded once; throws
// verbose_exception when the program's resource is missing.
const WinBitmap& LeftReliefTile();
const WinBitmap& RightReliefTile();
// The nine 20 x 20 icons with alpha, premultiplied: muted speaker, rewind, previous,
// pause, play, next, end, speaker, index.
const WinBitmap& ButtonIconStrip();

// Fills a 32-bit cell with the bar's background and blends the relief (a premultiplied
// 32-bit picture) over it; round styles clip both to the ellipse of the cell.
void DrawButtonFace(WinBitmap& cell, const ControlBarSettings& settings, const WinBitmap& relief);

// Seven cells of width x height side by side (32-bit, premultiplied), each a face with
// icon i of the icon strip centred at half the cell's height.
void MakeButtonStrip(const ControlBarSettings& settings, WinBitmap& strip, int width, int height);

// Draws the bar into the canvas about the frame rectangle; nothing when the bar is not
// shown, or for "In Frame" when the frame leaves less than 10 pixels on the left or top.
// The first button's top-left corner is returned through first (for the callers that lay
// out around it); unchanged when nothing is drawn.
void DrawControlBarPreview(const ControlBarSettings& settings, WinBitmap& canvas, const RECT& frameRect,
                           POINT* first = nullptr);
