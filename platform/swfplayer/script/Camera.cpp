// Camera: this player offers no capture devices, so get() finds none (null), names is an
// empty list and the settings of a camera object change nothing.
#include "platform/swfplayer/script/Classes.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

Value Get(Interp&, Value, Args) {
    return Value::Null();
}

Value Names(Interp& in, Value, Args) {
    return Value(static_cast<avm1::Object*>(in.NewArray()));
}

Value Nothing(Interp&, Value, Args) {
    return {};
}

}  // namespace

void InstallCamera(Interp& in) {
    avm1::Object* proto = Class(in, "Camera", Nothing);
    avm1::Object* camera = in.GetMember(Value(in.Global()), in.Intern("Camera")).o;
    Method(in, camera, "get", Get);
    NativeProperty(in, camera, "names", Names, nullptr, avm1::property::kDontEnum);
    for (const char* name : {"setMode", "setMotionLevel", "setQuality", "setKeyFrameInterval", "setLoopback"})
        Method(in, proto, name, Nothing);
}

}  // namespace swfplayer::script
