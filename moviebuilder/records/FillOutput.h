#pragma once
// A fill in the movie: the SWF fill style of a FillProps for a rectangle of the shape being
// filled (twips). Textures and picture files become bitmaps of the movie; a file that
// cannot be read is listed among the movie's failed files and filled with transparent black.

#include <memory>

#include "content/FillProps.h"
#include "moviebuilder/movie/FlashSlideShow.h"
#include "swf/Styles.h"

// Null for no fill (type 3 and unknown types).
std::unique_ptr<swf::FFillStyle> CreateSwfFillStyle(const FillProps& fill, FlashSlideShow& movie, int left,
                                                    int top, int right, int bottom);
std::unique_ptr<swf::FFillStyle> CreateSwfFillStyle(const FillGradient& gradient, BYTE alpha, int left,
                                                    int top, int right, int bottom);
std::unique_ptr<swf::FFillStyle> CreateSwfFillStyle(const FillTexture& texture, FlashSlideShow& movie);
std::unique_ptr<swf::FFillStyle> CreateSwfFillStyle(const FillPicture& picture, FlashSlideShow& movie,
                                                    int left, int top, int right, int bottom);
