#pragma once
// How the frame, the matte and the slide borders look, shared by the movie (which writes
// them as shapes) and the pictures drawn of a show (previews, slide pictures): the shading
// across the frame's bands, the matte with its relief texture, the Cut Matte bevel and the
// White Border bands. Pictures are WinBitmaps; every size is in pixels.

#include <cstdint>
#include <vector>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/FrameAndMatte.h"

// Border sizes around slide pictures.
inline constexpr int kShadowExtent = 12;
inline constexpr int kCutMatteInset = 4;
inline constexpr int kWhiteBorderInset = 10;

// One stop of a frame band's shading: ratio 0-255 across the band, white or black, alpha.
struct FrameShadingStop {
    std::uint8_t ratio;
    bool white;
    std::uint8_t alpha;
};

// The style's stops for the top and left bands (`bottomRight` false) or the bottom and
// right bands; an unknown style shades as Flat.
const std::vector<FrameShadingStop>& FrameShadingStops(DWORD frameStyle, bool bottomRight);

// The shading of one band w pixels deep: entry j is the grey (0 or 255 blended between
// stops) and alpha at stop position trunc(j * 255 / w), each byte interpolated linearly
// between the stops around it and truncated. Ratio 0 is entry 0.
struct ShadingPixel {
    std::uint8_t grey;
    std::uint8_t alpha;
};
std::vector<ShadingPixel> FrameShadingRamp(const std::vector<FrameShadingStop>& stops, int w);

// The frame into a 24- or 32-bit picture of the movie's size: its fill over the four bands
// and the style's shading over them (ratio 0 on the upper edge of the top and bottom bands
// and on the left edge of the left and right bands, as in the movie). Nothing without a
// frame or with width 0.
void DrawFrame(const FrameAndMatte& frame, WinBitmap& picture);

// The matte into the rectangle (the whole picture when it is empty) of a 24- or 32-bit
// picture: 0xFAFAFA, the matte fill over it with its alpha, the relief texture over that.
void DrawTexturedFill(const FrameAndMatte& frame, WinBitmap& picture, const RECT& rect);

// The bevel of the Cut Matte border (only when the matte is set and that border is chosen)
// and the bands of the White Border, drawn into a slide picture at its edges.
void DrawCutMatte(const FrameAndMatte& frame, WinBitmap& picture);
void DrawWhiteBorder(const FrameAndMatte& frame, WinBitmap& picture);

// The 128 x 128 grey relief tile of a matte texture (1 to 7) from the program's strip; an
// empty picture when the texture or the strip is missing.
WinBitmap MatteTextureTile(int texture);
