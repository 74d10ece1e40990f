#pragma once
// The script object of flash.display.BitmapData and what its method files share: reading
// rectangles, points, colour transforms and matrices from any object with their members,
// and making Rectangle results.

#include <QPoint>
#include <QRect>
#include <QTransform>
#include <memory>
#include <span>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/display/BitmapData.h"
#include "platform/swfplayer/movie/Records.h"

namespace swfplayer::script {

class BitmapDataObject final : public avm1::Object {
  public:
    explicit BitmapDataObject(avm1::Object* proto) : Object(proto, avm1::ObjectKind::Host) {}
    std::size_t Bytes() const override {
        return Object::Bytes() + sizeof(*this) - sizeof(Object) +
               (data && !data->Disposed() ? data->Bytes() : 0);
    }
    // Null when the constructor refused the size; disposed pixels after dispose.
    std::shared_ptr<BitmapData> data;
};

// The bitmap object a value holds; null for other values.
BitmapDataObject* AsBitmapData(const avm1::Value& v);
// Its pixels when it has live ones; null otherwise.
BitmapData* LivePixels(const avm1::Value& v);

// Work in the budget's units for touching pixels: sixteen plain pixels (a fill's) for about
// what an action takes; weight: what a pixel of a method costs against a plain one, measured
// on the largest bitmaps (bench/swfplayer/pixel_bench.cpp).
std::uint64_t PixelUnits(double pixels, double weight = 1);
// A pixel pass of the renderer's layers and filters (FilterWork, FilterWorkOn: a couple of
// nanoseconds) against a plain pixel.
constexpr double kPassWeight = 3;
// The pixels of a rectangle (none for an empty one).
inline double Area(const QRect& r) {
    return r.isEmpty() ? 0 : double(r.width()) * r.height();
}

// A method's pixel work, charged before it runs: the script stops ("the script ran too long")
// when the tick's budget cannot pay it, and nothing is done. The work looks between its rows
// whether the program is ending or the budget's time is spent (platform::Checkpoint), and the
// script stops then.
class PixelWork {
  public:
    PixelWork(avm1::Interp& in, std::uint64_t units) { in.Work(units); }
};

// The pixels a method acts on; when there are none to act on, null with what the method
// answers instead: undefined for an object that is not a bitmap (or whose size was
// refused), -1 for a disposed bitmap or fewer arguments than least.
BitmapData* Acting(const avm1::Value& self, std::span<const avm1::Value> args, std::size_t least,
                   avm1::Value& answer);

// Makes a BitmapData object for pixels (clone, compare, loadBitmap), charged to the engine.
avm1::Value NewBitmapData(avm1::Interp& in, std::shared_ptr<BitmapData> data);

// x, y, width and height of any object, whole pixels; false for other values.
bool ReadRect(avm1::Interp& in, const avm1::Value& v, QRect& out);
// x and y of any object, whole pixels; (0, 0) for other values.
QPoint ReadPoint(avm1::Interp& in, const avm1::Value& v);
// Objects of flash.geom.ColorTransform only, as Flash takes them.
bool ReadColorTransform(avm1::Interp& in, const avm1::Value& v, ColorTransform& out);
// a, b, c, d, tx, ty of any object; identity for other values.
QTransform ReadMatrix(avm1::Interp& in, const avm1::Value& v);
// A flash.geom.Rectangle when the class is there, else an object with its four members.
avm1::Value MakeRectangle(avm1::Interp& in, const QRect& r);
// The object at a dotted path from the globals ("flash.geom.Rectangle"); undefined when none.
avm1::Value FindGlobal(avm1::Interp& in, const char* dotted);

void InstallBitmapDataMethods(avm1::Interp& in, avm1::Object* proto);
void InstallBitmapDataDrawing(avm1::Interp& in, avm1::Object* proto);

}  // namespace swfplayer::script
