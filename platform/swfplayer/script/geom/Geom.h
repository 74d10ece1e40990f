#pragma once
// What the flash.geom classes share: making their objects from natives, reading a matrix or
// colour transform a script gives.
//
// Flash holds a display object's matrix with single-precision scales and skews and its
// translation in whole twips, and the Matrix methods work on that form: a Matrix object's
// numbers pass through it on every operation (MatrixFrom, NewMatrix).

#include <QTransform>
#include <span>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/movie/Records.h"

namespace swfplayer::script {

namespace geom {

// Pixels to whole twips, cut toward zero; NaN is 0.
double Twips(double pixels);
// A matrix object's numbers in Flash's own form (translation in twips); an object without
// them gives NaN scales.
QTransform MatrixFrom(avm1::Interp& in, const avm1::Value& matrix);
// The same from the members a, b, c, d, tx and ty as a caller read them.
QTransform MatrixFromMembers(avm1::Interp& in, std::span<const avm1::Value, 6> members);
// A Matrix object from a matrix in twips (scales and skews read back in single precision).
avm1::Value NewMatrix(avm1::Interp& in, const QTransform& m);
avm1::Value NewPoint(avm1::Interp& in, double x, double y);
avm1::Value NewRectangle(avm1::Interp& in, double x, double y, double width, double height);
avm1::Value NewColorTransform(avm1::Interp& in, const ColorTransform& c);
// The eight numbers of a ColorTransform object; false for any other value.
bool ColorTransformFrom(avm1::Interp& in, const avm1::Value& value, ColorTransform& out);
// A colour transform as a display object holds it: multipliers in 1/256 steps, whole offsets.
ColorTransform Quantized(const ColorTransform& c);
// The parent's transform after the child's, in Flash's fixed point: multipliers in 1/256
// steps and offsets whole, each product cut down to that step.
ColorTransform ThenFixed(const ColorTransform& child, const ColorTransform& parent);

}  // namespace geom

}  // namespace swfplayer::script
