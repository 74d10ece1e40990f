// Camera and Microphone: this player offers no capture devices, so get() finds none (null),
// names is an empty list and the settings of a device object change nothing.
#include <initializer_list>

#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/host/Classes.h"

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
    // get is defined in ActionScript and left enumerable.
    in.DefineOwn(device, in.Intern("get"), avm1::WithPrototype(in, in.NewNative(NoDevice)));
    NativeProperty(in, device, "names", NoNames, nullptr, avm1::property::kDontEnum);
    constexpr std::uint16_t kFrom6 =
        avm1::property::kDontEnum | avm1::property::kDontDelete | avm1::property::kVersion6;
    for (const char* setting : settings)
        in.DefineOwn(proto, in.Intern(setting), in.NewNative(DoesNothing), kFrom6);
}

}  // namespace

void InstallCamera(Interp& in) {
    InstallDevice(
        in, "Camera",
        {"setMode", "setMotionLevel", "setQuality", "setKeyFrameInterval", "setLoopback", "setCursor"});
}

void InstallMicrophone(Interp& in) {
    InstallDevice(in, "Microphone", {"setGain", "setRate", "setSilenceLevel", "setUseEchoSuppression"});
}

}  // namespace swfplayer::script
