#pragma once
// The bitmap filters, applied to a layer holding one object drawn alone (premultiplied
// 32-bit, transparent around it): blur (box passes), drop shadow, glow, bevel and colour
// matrix. scale converts the filter's stage pixels to the layer's pixels.

#include <QImage>

#include "platform/swfplayer/movie/Records.h"

namespace swfplayer {

// How far a filter's result can reach past the object, in layer pixels.
int FilterMargin(const Filter& f, float scale);
void ApplyFilter(QImage& layer, const Filter& f, float scale);
// Box blur of all four channels (passes times, horizontal then vertical).
void BoxBlur(QImage& image, float blurX, float blurY, int passes);

}  // namespace swfplayer
