#pragma once
// The bitmap filters of Flash Player 8, applied to a layer holding one object drawn alone
// (premultiplied ARGB32, transparent around it, grown by FilterReach): blur, drop shadow,
// glow, bevel, gradient glow and bevel, convolution and colour matrix; and the
// displacement map, which only scripts make. scale converts the filter's stage pixels to
// the layer's pixels.

#include <QImage>
#include <QMargins>
#include <QPoint>

#include "platform/swfplayer/movie/Records.h"

namespace swfplayer {

// How far the filter's result reaches past what it is given, side by side, in layer
// pixels (as Flash grows the region it draws).
QMargins FilterReach(const Filter& f, float scale);
// What applying the filter costs on a layer of pixels: passes over those pixels.
double FilterWork(const Filter& f, double pixels);
void ApplyFilter(QImage& layer, const Filter& f, float scale);
// A colour transform on every pixel of a premultiplied picture.
void TransformColors(QImage& layer, const ColorTransform& color);

struct DisplacementMap {
    enum Mode { Wrap, Clamp, Ignore, Color };
    QImage map;                          // read at (x, y) - mapPoint; pixels outside it move nothing
    QPoint mapPoint;                     // where the map's top left corner lies on the picture
    int componentX = 1, componentY = 1;  // 1 red, 2 green, 4 blue, 8 alpha
    float scaleX = 0, scaleY = 0;
    Mode mode = Wrap;
    QColor color;  // Color mode: what a pixel taken from outside the picture is
};
// Each pixel of the result is the source's pixel at (x + (cx - 128) * scaleX / 256,
// y + (cy - 128) * scaleY / 256), cx and cy read from the map's unpremultiplied channels;
// a place outside the source is read as the mode says.
QImage ApplyDisplacementMap(const QImage& source, const DisplacementMap& d);

}  // namespace swfplayer
