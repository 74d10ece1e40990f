// A script's bitmap attached to a clip.
#include "platform/swfplayer/display/DisplayObject.h"
#include "platform/swfplayer/display/Runtime.h"

namespace swfplayer {

BitmapObject::BitmapObject(std::shared_ptr<BitmapData> pixels, Clip* p, Runtime& rt)
    : DisplayObject(ObjectType::Bitmap, nullptr, p, rt), data(std::move(pixels)) {
    data->charge.Rebind(rt.SharedBudget());
    data->charge.Set(data->Disposed() ? 0 : data->Bytes());
}

}  // namespace swfplayer
