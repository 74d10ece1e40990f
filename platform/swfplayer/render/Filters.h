#pragma once
// The bitmap filters of Flash Player 8, applied to a layer holding one object drawn alone
// (premultiplied ARGB32, transparent around it, grown by FilterReach): blur, drop shadow,
// glow, bevel, gradient glow and bevel, convolution and colour matrix, and the
// displacement map, which only scripts make. scale converts the filter's stage pixels to
// the layer's pixels.

#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QSize>

#include "platform/swfplayer/movie/Records.h"

namespace swfplayer {

// How far the filter's result reaches past what it is given, side by side, in layer
// pixels (as Flash grows the region it draws).
QMargins FilterReach(const Filter& f, float scale);
// What applying the filter costs on a layer of pixels: passes over those pixels.
double FilterWork(const Filter& f, double pixels);
// The same for a layer of that size as measured pass by pass (a couple of nanoseconds each):
// the coverage a shadow, glow or bevel blurs reaches past the layer as far as its blur does,
// and a colour matrix, convolution or displacement map does more for a pixel than a pass. A
// script's applyFilter is charged by it before it runs; frames keep FilterWork, which their
// bound was set by.
double FilterWorkOn(const Filter& f, QSize layer, float scale);
// origin: where the top left of the object's own picture lies in the layer.
void ApplyFilter(QImage& layer, const Filter& f, float scale, QPoint origin = {});
// A colour transform on every pixel of a premultiplied picture.
void TransformColors(QImage& layer, const ColorTransform& color);

// The displacement map: each pixel of the result is the source's pixel at
// (x + (cx - 128) * scaleX / 256, y + (cy - 128) * scaleY / 256), cx and cy read from the
// map's unpremultiplied channels where the map lies (mapPoint from origin, the top left of
// what the filter acts on); a place outside the source is read as f.outside says.
QImage ApplyDisplacementMap(const QImage& source, const Filter& f, QPoint origin = {}, float scale = 1);

}  // namespace swfplayer
