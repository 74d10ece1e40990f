#pragma once
// Flash Player 8's blend modes, as a placement's blend byte numbers them, and how an
// object's layer (premultiplied ARGB32) meets what lies under it.

#include <QImage>
#include <QPoint>
#include <optional>
#include <string_view>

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
// The names scripts give the modes ("normal" ... "hardlight"); none for another name.
const char* BlendModeName(BlendMode mode);
std::optional<BlendMode> BlendModeNamed(std::string_view name);

// Modes that mix colours with what lies under: the layer becomes the mode's result over the
// backdrop, to be put in the backdrop's place. backdrop holds what lies under the layer's
// rectangle (premultiplied, the layer's size).
void MixWithBackdrop(QImage& layer, const QImage& backdrop, BlendMode mode);

// Alpha and erase act on the group's picture (premultiplied) where the object is drawn:
// erase takes away as much as the layer at `at` covers, alpha keeps as much as it covers
// of what its shape (cover: the object drawn opaque) covers. Elsewhere the group stays.
void MaskGroup(QImage& group, const QImage& layer, const QImage& cover, QPoint at, BlendMode mode);

}  // namespace swfplayer
