#pragma once
// Flash Player 8's blend modes, as a placement's blend byte numbers them, and how an
// object's layer (premultiplied ARGB32) meets what lies under it.

#include <QImage>
#include <QPoint>

namespace swfplayer {

enum class BlendMode {
    Normal = 1,
    Layer = 2,
    Multiply = 3,
    Screen = 4,
    Lighten = 5,
    Darken = 6,
    Difference = 7,
    Add = 8,
    Subtract = 9,
    Invert = 10,
    Alpha = 11,
    Erase = 12,
    Overlay = 13,
    HardLight = 14
};

// The placement's byte as a mode: 0 and values past hard light are normal.
BlendMode BlendModeOf(int value);

// Modes that mix colours with what lies under: the layer at `at` turned into what drawn
// over the backdrop (source over) gives the mode's result. backdrop holds what lies
// under the layer's rectangle (premultiplied, the layer's size).
void MixWithBackdrop(QImage& layer, const QImage& backdrop, BlendMode mode);

// Alpha and erase: the group's picture (premultiplied) keeps its pixels as much as the
// layer at `at` covers them (alpha) or does not (erase); outside the layer alpha leaves
// nothing and erase everything.
void MaskGroup(QImage& group, const QImage& layer, QPoint at, BlendMode mode);

}  // namespace swfplayer
