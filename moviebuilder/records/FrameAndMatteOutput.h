#pragma once
// The show's frame and matte in the movie, and the slide borders drawn on slide pictures.

#include "content/FrameDrawing.h"
#include "moviebuilder/movie/FlashSlideShow.h"

// The matte (with its relief texture) at depth 2; it becomes the movie's matte picture.
void AddMatteToMovie(const FrameAndMatte& frame, FlashSlideShow& movie);
// The frame ring at depth 65000 and its four shaded edges above it; nothing without a
// frame.
void AddFrameToMovie(const FrameAndMatte& frame, FlashSlideShow& movie);
