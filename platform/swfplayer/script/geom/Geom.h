#pragma once
// What the flash.geom classes share: making their objects from natives, reading a matrix or
// colour transform a script gives, and the package objects they live in.
//
// Flash holds a display object's matrix with single-precision scales and skews and its
// translation in whole twips, and the Matrix methods work on that form: a Matrix object's
// numbers pass through it on every operation (MatrixFrom, NewMatrix).

#include <QTransform>
#include <span>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/movie/Records.h"

namespace swfplayer::script {

// _global.flash.<name> (made on first use), seen by movies of version 8 only.
avm1::Object* Package(avm1::Interp& in, const char* name);
// A class in a package: its constructor (with the allocator `new` uses, if any) and its
// prototype, remembered for NewInstance under the class name.
avm1::Object* PackageClass(avm1::Interp& in, avm1::Object* package, const char* name,
                           avm1::NativeFn constructor, avm1::Allocator allocate = nullptr);
// A new object of a remembered class, its constructor run with args.
avm1::Value NewInstance(avm1::Interp& in, const char* name, std::span<const avm1::Value> args);
// A member as a number.
double NumberMember(avm1::Interp& in, const avm1::Value& object, const char* name);

namespace geom {

// Pixels to whole twips, cut toward zero; NaN is 0.
double Twips(double pixels);
// A matrix object's numbers in Flash's own form (translation in twips); an object without
// them gives NaN scales. ok: the value was an object.
QTransform MatrixFrom(avm1::Interp& in, const avm1::Value& matrix, bool* ok = nullptr);
// A Matrix object from a matrix in twips (scales and skews read back in single precision).
avm1::Value NewMatrix(avm1::Interp& in, const QTransform& m);
avm1::Value NewPoint(avm1::Interp& in, double x, double y);
avm1::Value NewRectangle(avm1::Interp& in, double x, double y, double width, double height);
avm1::Value NewColorTransform(avm1::Interp& in, const ColorTransform& c);
// The eight numbers of a ColorTransform object; false for any other value.
bool ColorTransformFrom(avm1::Interp& in, const avm1::Value& value, ColorTransform& out);
// A colour transform as a display object holds it: multipliers in 1/256 steps, whole offsets.
ColorTransform Quantized(const ColorTransform& c);

}  // namespace geom

}  // namespace swfplayer::script
