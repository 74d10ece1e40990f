// Sound: the global volume (a Sound made without a clip), stopping every sound.
#include <algorithm>
#include <cmath>

#include "platform/NumberCast.h"
#include "platform/swfplayer/script/Classes.h"
#include "platform/swfplayer/script/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

Value GetVolume(Interp& in, Value, Args) {
    return static_cast<double>(HostOf(in).volume);
}

Value SetVolume(Interp& in, Value, Args args) {
    const double v = in.ToNumber(Arg(args, 0));
    if (std::isnan(v)) return {};
    RuntimeHost& host = HostOf(in);
    host.volume = ClampedInt(v, -1000000, 1000000);
    if (host.setVolume) host.setVolume(std::clamp(host.volume, 0, 100));
    return {};
}

Value StopAll(Interp& in, Value, Args) {
    HostOf(in).StopSounds();
    return {};
}

Value Nothing(Interp&, Value, Args) {
    return {};
}

Value Construct(Interp&, Value self, Args) {
    return self;
}

}  // namespace

void InstallSound(Interp& in) {
    avm1::Object* proto = Class(in, "Sound", Construct);
    Method(in, proto, "getVolume", GetVolume);
    Method(in, proto, "setVolume", SetVolume);
    Method(in, proto, "stop", StopAll);
    Method(in, proto, "start", Nothing);
    Method(in, proto, "attachSound", Nothing);
}

}  // namespace swfplayer::script
