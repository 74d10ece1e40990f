#pragma once
// The box blur of Flash's filters: each pass a box of the filter's width (255 at most)
// centred on the pixel, a fractional width weighting the two end pixels by what is left,
// vertical then horizontal, each sum divided down and truncated as Flash does (so a blur's
// faint tail ends where Flash's does), on 8-bit planes or on premultiplied ARGB32 pictures
// (every channel alike). Outside the picture counts as transparent. Running sums: the cost
// does not grow with the width.

#include <QImage>
#include <cstdint>

namespace swfplayer {

// How far passes of a box of width reach past the pixel they blur, in pixels.
int BoxReach(float width, int passes);

// A plane of 8-bit values, rows stride bytes apart.
void BlurPlane(std::uint8_t* plane, int width, int height, qsizetype stride, float blurX, float blurY,
               int passes);
// A premultiplied ARGB32 picture (or any 32-bit format: the four bytes alike).
void BlurImage(QImage& image, float blurX, float blurY, int passes);

}  // namespace swfplayer
