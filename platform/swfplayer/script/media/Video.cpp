// Video: the class of video objects' script objects: the pictures of a NetStream shown in
// place of the object's own frames (attachVideo), clear, smoothing, deblocking, and the
// size of the pictures shown (width, height: 0 before the first).
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/media/NetStream.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// Null when self is no object, has no display object or has one of another type. The type check is
// what makes the downcast valid, so the script members here reach a video only through this.
VideoObject* VideoOf(Interp& in, const Value& self) {
    DisplayObject* d = self.IsObject() ? HostOf(in).DisplayOf(self.o) : nullptr;
    return d && d->type == ObjectType::Video ? static_cast<VideoObject*>(d) : nullptr;
}

// Keeps no state on the object: the members look the video up from self at each call.
Value Construct(Interp&, Value self, Args) {
    return self;
}

Value AttachVideo(Interp& in, Value self, Args args) {
    VideoObject* v = VideoOf(in, self);
    if (!v) return {};
    const Value from = Arg(args, 0);
    // An argument that is no object, such as null or a missing one, detaches the current source.
    v->source = from.IsObject() ? PicturesOf(from.o) : nullptr;
    return {};
}

Value Clear(Interp& in, Value self, Args) {
    if (VideoObject* v = VideoOf(in, self)) v->Clear();
    return {};
}

Value GetSmoothing(Interp& in, Value self, Args) {
    VideoObject* v = VideoOf(in, self);
    return v ? Value(v->smoothing) : Value();
}

Value SetSmoothing(Interp& in, Value self, Args args) {
    if (VideoObject* v = VideoOf(in, self)) v->smoothing = in.ToBoolean(Arg(args, 0));
    return {};
}

Value GetDeblocking(Interp& in, Value self, Args) {
    VideoObject* v = VideoOf(in, self);
    return v ? Value(double(v->deblocking)) : Value();
}

Value SetDeblocking(Interp& in, Value self, Args args) {
    VideoObject* v = VideoOf(in, self);
    // Converted before v is tested, so an argument's own conversion runs even when self is no
    // video.
    const double n = in.ToNumber(Arg(args, 0));
    // NaN leaves the setting as it was. The range is limited before the cast, since converting a
    // double too large for int is undefined: -1 gives 0, 3.7 gives 3 and 9 gives 5.
    if (v && !std::isnan(n)) v->SetDeblocking(n < 0 ? 0 : n > 5 ? 5 : int(n));
    return {};
}

Value GetWidth(Interp& in, Value self, Args) {
    VideoObject* v = VideoOf(in, self);
    // Asked of the current picture at each call and not stored, so the answer follows a change of
    // picture size.
    return v ? Value(double(v->Picture().width())) : Value();
}

Value GetHeight(Interp& in, Value self, Args) {
    VideoObject* v = VideoOf(in, self);
    return v ? Value(double(v->Picture().height())) : Value();
}

// The setter for width and height: an assignment from a script is accepted and dropped.
Value Ignore(Interp&, Value, Args) {
    return {};
}

void Property(Interp& in, avm1::Object* proto, const char* name, avm1::NativeFn get, avm1::NativeFn set) {
    // Listed by for..in, as Flash Player leaves them.
    avm1::DefineAccessor(in, proto, in.Intern(name), in.NewNative(get), in.NewNative(set), 0);
}

}  // namespace

void InstallVideo(Interp& in) {
    avm1::Object* proto = Class(in, "Video", Construct);
    // The host holds the same object the members below are added to, so they are found through
    // videoProto too.
    HostOf(in).videoProto = proto;
    Method(in, proto, "attachVideo", AttachVideo);
    Method(in, proto, "clear", Clear);
    Property(in, proto, "smoothing", GetSmoothing, SetSmoothing);
    Property(in, proto, "deblocking", GetDeblocking, SetDeblocking);
    Property(in, proto, "width", GetWidth, Ignore);
    Property(in, proto, "height", GetHeight, Ignore);
}

}  // namespace swfplayer::script
