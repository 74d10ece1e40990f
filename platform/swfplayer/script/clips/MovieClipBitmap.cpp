// MovieClip.attachBitmap: a script's bitmap shown in a clip at a depth.
#include <cmath>

#include "platform/swfplayer/script/bitmap/BitmapDataObject.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// attachBitmap(bitmap, depth, pixelSnapping, smoothing)
Value AttachBitmap(Interp& in, Value self, Args args) {
    Clip* clip = self.IsObject() ? HostOf(in).ClipOf(self.o) : nullptr;
    BitmapDataObject* b = AsBitmapData(Arg(args, 0));
    // The checks come before any argument is converted, so a refused call runs no script
    // conversions. The depth has no default: a call with the bitmap alone does nothing.
    if (!clip || !b || !b->data || b->data->Disposed() || args.size() < 2) return {};
    const double depth = in.ToNumber(args[1]);
    // A NaN or infinite depth is refused here, whereas attachMovie and createEmptyMovieClip take
    // NaN as depth 0.
    if (!std::isfinite(depth)) return {};
    auto object = std::make_unique<BitmapObject>(b->data, clip, clip->runtime);
    const std::string snapping = in.ToString(Arg(args, 2))->ToUtf8();
    // The match is exact and case-sensitive; a missing argument or any other word, such as
    // "Always", gives Auto.
    object->snapping = snapping == "always"  ? BitmapObject::Snapping::Always
                       : snapping == "never" ? BitmapObject::Snapping::Never
                                             : BitmapObject::Snapping::Auto;
    object->smoothing = in.ToBoolean(Arg(args, 3));
    clip->runtime.Insert(*clip, in.ToInt32(args[1]), std::move(object));
    return {};
}

}  // namespace

// Must run after InstallMovieClip, which sets clipProto; with no prototype yet, attachBitmap is
// silently left undefined.
void InstallMovieClipBitmap(Interp& in) {
    // Seen by movies of version 8 only, as flash.display is.
    if (avm1::Object* proto = HostOf(in).clipProto)
        in.DefineOwn(proto, in.Intern("attachBitmap"), in.NewNative(AttachBitmap),
                     avm1::property::kDontEnum | avm1::property::kVersion8);
}

}  // namespace swfplayer::script
