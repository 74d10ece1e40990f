#pragma once
// The show's frame and matte in the movie, and the slide borders drawn on slide pictures.

#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/FrameAndMatte.h"
#include "moviebuilder/movie/FlashSlideShow.h"

// Border sizes in pixels.
inline constexpr int kShadowExtent = 12;
inline constexpr int kCutMatteInset = 4;
inline constexpr int kWhiteBorderInset = 10;

// The matte (with its relief texture) at depth 2; it becomes the movie's matte picture.
void AddMatteToMovie(const FrameAndMatte& frame, FlashSlideShow& movie);
// The frame ring at depth 65000 and its four shaded edges above it; nothing without a
// frame.
void AddFrameToMovie(const FrameAndMatte& frame, FlashSlideShow& movie);
// The bevel of the Cut Matte border (only when the matte is set and that border is chosen)
// and the bands of the White Border, drawn into a slide picture.
void DrawCutMatte(const FrameAndMatte& frame, WinBitmap& picture);
void DrawWhiteBorder(const FrameAndMatte& frame, WinBitmap& picture);
// The 128 x 128 grey relief tile of a matte texture (1 to 7) from the program's strip; an
// empty picture when the texture or the strip is missing.
WinBitmap MatteTextureTile(int texture);
