// Camera and Microphone: this player offers no capture devices, so get() finds none (null),
// names is an empty list and the settings of a device object change nothing.
#include <initializer_list>

#include "platform/swfplayer/script/Classes.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

Value NoDevice(Interp&, Value, Args) {
    return Value::Null();
}

Value NoNames(Interp& in, Value, Args) {
    return Value(static_cast<avm1::Object*>(in.NewArray()));
}

void InstallDevice(Interp& in, const char* name, std::initializer_list<const char*> settings) {
    avm1::Object* proto = Class(in, name, DoesNothing);
    avm1::Object* device = in.GetMember(Value(in.Global()), in.Intern(name)).o;
    Method(in, device, "get", NoDevice);
    NativeProperty(in, device, "names", NoNames, nullptr, avm1::property::kDontEnum);
    for (const char* setting : settings) Method(in, proto, setting, DoesNothing);
}

}  // namespace

void InstallCamera(Interp& in) {
    InstallDevice(in, "Camera",
                  {"setMode", "setMotionLevel", "setQuality", "setKeyFrameInterval", "setLoopback"});
}

void InstallMicrophone(Interp& in) {
    InstallDevice(in, "Microphone", {"setGain", "setRate", "setSilenceLevel", "setUseEchoSuppression"});
}

}  // namespace swfplayer::script
